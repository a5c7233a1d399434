#pragma once
// The variable-name list of the report tools: the names of the [variables] section of
// "j_vars06.d", filed under the number in each row's first column.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class VariableNames {
public:
    /// The largest variable number the list takes, and the longest name it keeps.
    static constexpr int kMaxNumber = 4095;
    static constexpr std::size_t kMaxNameLength = 35;

    /// Reads the rows after the line that begins "[variables]" up to the next line that begins
    /// with '[': each line that reads as a number and a name files the name under the number.
    /// A file that cannot be opened leaves the list empty.
    void Load(const std::filesystem::path& path);
    /// The name of variable n; "0" when n has no name.
    std::string NameAt(int n) const;
    /// The number of the variable called name; -1 when there is none.
    int IndexOf(std::string_view name) const;

private:
    std::vector<std::string> m_names;
};
