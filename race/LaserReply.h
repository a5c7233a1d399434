#pragma once
// The laser range finder's lines.
//
// Sentence form: comma-separated fields, at most 10; a line of fewer than 3 fields is no
// reading. The forms are tried in this order and the first that takes the line gives it:
//   field form  (form flag kFieldForm) the line has more fields than both field indices: the
//               distance field (any digits there, times the distance scale) and the bearing
//               field (made magnetic from true with flag kMagnetic)
//   star form   "*<metres>,<any>,<bearing>", exactly 3 fields
//   PLTIM form  "$PLTIM,<any>,<metres>,<any>,<bearing>,<any>,<any>,<any>", exactly 8 fields
//   LA1KA form  "$LA1KA,<feet>,<any>,<bearing>,<any>,<any>,<any>,<any>", exactly 8 fields
// In the star, PLTIM and LA1KA forms the distance and bearing fields must read as numbers; in
// the field form the distance field must hold a digit. In every form a distance below zero,
// beyond half the earth's circumference (10,800 NM) or not finite once in feet refuses the line.
//
// Two-reply form (form flag kTwoReply): each shot is two replies, a distance "d" then a bearing
// "a", each a letter, six decimal digits and two upper-case hexadecimal digits of the sum
// (modulo 256) of the codes of the letter and the six digits, e.g. "d0012508C": 1250 cm,
// "a01570896": 15708 units of 0.0001 radian. Lines shorter than 9 characters are passed over.
//
// A line may begin with the newline that ended the one before (the port splits at CR).

#include <atomic>
#include <optional>
#include <string_view>

#include "Position.h"

/// How the range finder's lines are read.
struct LaserForm {
    static constexpr int kMagnetic = 1;   ///< field form: the bearing field is true, made magnetic
    static constexpr int kFieldForm = 2;  ///< the field form is on
    static constexpr int kTwoReply = 4;   ///< two replies per shot instead of sentences
    int flags = 0;
    int distanceField = 1;       ///< field form: index of the distance field
    int bearingField = 3;        ///< field form: index of the bearing field
    float distanceScale = 1.0f;  ///< field form: factor to feet
};

/// What one line gave: distance in feet and bearing in degrees.
struct LaserReading {
    float distanceFt = 0;
    float bearingDeg = 0;
};

inline constexpr float kLaserFeetPerMetre = 3.28084f;
/// The longest distance on the earth, half its circumference: 10,800 nautical miles, in feet.
inline constexpr float kLaserLongestDistanceFt = static_cast<float>(10800.0 * geo::kFeetPerNm);

/// The reading of a sentence-form line; nullopt when no form takes it.
std::optional<LaserReading> ParseLaserSentence(std::string_view line, const LaserForm& form);

/// The number of a two-reply line that is a valid reply with this letter (after one optional
/// leading newline); nullopt for a wrong letter, a wrong checksum or a line too short.
std::optional<long> ParseLaserReply(std::string_view line, char letter);

/// The two-reply form's state: a distance reply, then a bearing reply.
class LaserReplyReader {
public:
    enum Result {
        kIgnored,   ///< nothing taken
        kDistance,  ///< a distance reply: the shot begins (distance in feet)
        kShot,      ///< a bearing reply after a distance: the shot is complete
    };
    /// Takes one line. In the state after a distance every line of 9 characters or more ends
    /// the wait, valid or not; a bad reply there loses the shot.
    Result Take(std::string_view line, LaserReading& reading);
    /// 0 waiting for a distance, 1 waiting for a bearing.
    int State() const { return m_state.load(); }
    void Reset() { m_state = 0; }

private:
    std::atomic<int> m_state{0};
};
