#pragma once
// The GPS sentences the program decodes itself: GGA, GLL, RMC and VTG. Each parser reads the
// fields of one sentence (field 0 is the code, the checksum already removed) and never touches
// a variable; the callers decide what a reading is allowed to change.

#include <optional>
#include <string>

#include "NmeaFields.h"

/// The "leading,lat,N,lon,E" text that position::SetFromNmea reads.
std::string NmeaPositionText(const char* lat, const char* ns, const char* lon, const char* ew);

/// $--GGA,time,lat,N,lon,E,quality,satellites,hdop,alt,M,geoid,M,age,station
struct GgaSentence {
    int dataFields = 0;       ///< fields after the code
    std::string time;         ///< hhmmss(.ss)
    std::string positionText; ///< for SetFromNmea
    bool hasQuality = false;  ///< the fix quality field is there
    int quality = 0;          ///< 0 no fix, 1 GPS, 2 differential...
    float satellites = 0, hdop = 0, age = 0; ///< empty fields count 0
    /// False when the fix quality or the satellite count lies outside its range (0 to 99): the
    /// sentence is damaged and nothing of it is used.
    bool inRange = true;
    static GgaSentence Parse(const NmeaFields& f);
    /// No fix: the quality field is there and 0 or empty.
    bool NoFix() const { return hasQuality && quality == 0; }
};

/// $--GLL,lat,N,lon,E,time,status
struct GllSentence {
    std::string positionText;
    bool invalid = false; ///< status 'V'
    static GllSentence Parse(const NmeaFields& f);
};

/// $--RMC,time,status,lat,N,lon,E,speed,course,date,variation,E
struct RmcSentence {
    char status = '\0'; ///< 'A' valid, 'V' warning
    std::string positionText;
    std::optional<float> speedKn;   ///< both speed and course, or neither
    std::optional<float> courseTrue;
    static RmcSentence Parse(const NmeaFields& f);
};

/// $--VTG,course true,T,course magnetic,M,speed kn,N,speed km/h,K
struct VtgSentence {
    std::optional<float> courseTrue, courseMagnetic, speedKn;
    static std::optional<VtgSentence> Parse(const NmeaFields& f);
};

/// Seconds of the day from hhmmss(.sss); nullopt when the text is shorter than six characters.
std::optional<float> NmeaTimeOfDay(const char* text);
