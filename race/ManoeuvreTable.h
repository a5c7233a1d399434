#pragma once
// A two-column table of the boat's manoeuvring, read from a text file of the data folder:
//   "RateofTurn.d"   boat speed (knots) -> rate of turn (degrees per second)
//   "TimetoSpeed.d"  true wind angle (degrees, 0 to 180) -> seconds to reach 95% of the target
//                    speed, held as the rate k = -ln(0.05) / seconds (seconds below 0.1 taken
//                    as 0.1)
// File format: the first line is a heading and is skipped; each further line (its first 79
// characters) is split at blanks and commas; a line of exactly two numbers is a row (x, y), any
// other line is ignored. Rows are expected in increasing x.

#include <string>
#include <vector>

class ManoeuvreTable {
public:
    struct Row {
        float x = 0.0f;
        float y = 0.0f;
    };

    ManoeuvreTable() = default;
    virtual ~ManoeuvreTable() = default;

    /// Reads the rows of the data folder's file name (given with its leading backslash); false
    /// when the file cannot be opened or holds no row.
    virtual bool Load(const std::string& name);

    /// y at x: linear between the rows around x, along the end segment beyond them; 0 with no
    /// rows, the one y with one row. Two rows with the same x give the later row's y. The search
    /// starts from the row where the last lookup ended.
    float Lookup(float x);

    const std::string& FileName() const { return m_fileName; }
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    const std::vector<Row>& Rows() const { return m_rows; }

protected:
    std::vector<Row> m_rows;

private:
    float Interpolate(std::size_t i, float x) const;

    std::string m_fileName;
    std::size_t m_remembered = 1;
};

class TimeToSpeedTable : public ManoeuvreTable {
public:
    /// As the base, then each y (seconds to 95%) becomes the rate -ln(0.05) / y.
    bool Load(const std::string& name) override;
};
