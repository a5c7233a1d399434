#pragma once
// The live values a report template prints in place of its dot codes:
//
//   .A<n>  the average of variable n since the block last wrote (the variable's own value kind,
//          so bearings and relative angles average across 0/360 and -180/180)
//   .L<n>  the present value of variable n
//   .P .C  the own boat's position in use, as text (ddmm.mmmmN dddmm.mmmmE) or decimal degrees
//   .Q .B  the other boat's position, the same two ways
//   .D .N  the local date, day/month/year or month/day/year
//   .T     the local time, hh:mm:ss
//
// Variables print as the variable table formats them, in a field of 5 characters.

#include <memory>
#include <string>

#include "FloatValue.h"

class ReportItem {
public:
    virtual ~ReportItem() = default;
    /// Appends the item's text to out.
    virtual void Print(std::string& out) const = 0;
    /// Takes this second's value into an average; the others keep nothing.
    virtual void Accumulate() {}
    /// Starts the average again after the block wrote.
    virtual void Restart() {}
};

/// The items of the codes, by the letter after the period; the number is only read for A and
/// L (-1: no digits followed them).
std::unique_ptr<ReportItem> MakeReportItem(char code, long long variable);

/// The running mean of a variable since the block last wrote. The no-value -999 is left out;
/// with no valid value since the last write the item prints -999 as the variable shows it.
class AverageItem : public ReportItem {
public:
    explicit AverageItem(int variable);
    void Print(std::string& out) const override;
    void Accumulate() override;
    void Restart() override { m_count = 0; }

private:
    int m_variable;
    std::unique_ptr<FloatValue> m_value;  // null: the variable table has no such variable
    int m_count = 0;
};

class LastValueItem : public ReportItem {
public:
    explicit LastValueItem(int variable) : m_variable(variable) {}
    void Print(std::string& out) const override;

private:
    int m_variable;
};

/// A code whose variable number is missing or beyond any variable: it prints nothing, so that
/// the items after it still meet their own markers.
class EmptyItem : public ReportItem {
public:
    void Print(std::string&) const override {}
};

class PositionTextItem : public ReportItem {
public:
    void Print(std::string& out) const override;
};
class PositionDecimalItem : public ReportItem {
public:
    void Print(std::string& out) const override;
};
class OtherBoatTextItem : public ReportItem {
public:
    void Print(std::string& out) const override;
};
class OtherBoatDecimalItem : public ReportItem {
public:
    void Print(std::string& out) const override;
};
class DayMonthYearItem : public ReportItem {
public:
    void Print(std::string& out) const override;
};
class MonthDayYearItem : public ReportItem {
public:
    void Print(std::string& out) const override;
};
class TimeOfDayItem : public ReportItem {
public:
    void Print(std::string& out) const override;
};
