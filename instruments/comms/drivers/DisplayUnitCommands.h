#pragma once
// Commands of the Ockam control and display-unit dialogs, and the [magnum] section of
// "j_vars06.d" that lists what a display unit can show:
//
//   [magnum]
//   SPD  B1  BOATSPEEDKTS     name, code (at most 2 characters), description (cut to 10)
//   HDG  C2                   name, code
//
// A line whose code is longer than 2 characters is passed over (the unit would be sent another
// code than the one written). Names, codes and descriptions lose their control characters.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct MagnumEntry {
    std::string name;
    std::string code;         ///< at most 2 characters
    std::string description;  ///< at most 10 characters; may be empty
};

std::vector<MagnumEntry> ReadMagnumSection(const std::filesystem::path& varsFile);

/// "U@=J<unit>T<code>[D<description>]\r": what display unit shows.
std::string DisplayUnitCommand(int unit, const MagnumEntry& entry);
/// The lighting level read from the keypad's text ("%d"), brought into 0 to 9: the number modulo
/// 10, and 0 for a negative number. nullopt when no number reads.
std::optional<int> LightLevel(const std::string& typed);
/// "U@=J<unit>L<level>\r"; unit -1 gives "U@=J*L<level>\r" (every unit).
std::string LightLevelCommand(int unit, int level);
/// "U@=J<unit>MR\r": the unit's variable back to its default.
std::string ResetUnitCommand(int unit);
/// A user's command line: its control characters removed, a carriage return appended; empty when
/// nothing is left to send.
std::string UserCommand(const std::string& text);
