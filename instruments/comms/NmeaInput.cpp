/*
 * Reads the NMEA instrument stream and a separate GPS port, and derives the sailing figures from
 * them. The constructor builds a sentence table from the [nmea] lines plus three built-in position
 * sentences, then loads the calibration and the bounds file. Receive drains both ports on each
 * poll and hands instrument lines to HandleLine. HandleLine drops sentences with a bad checksum
 * and lets the matching sentence's fields parse the rest. Once per second of wall time,
 * DeriveValues computes heel, leeway and true wind and publishes them to variables.
 */
#include "NmeaInput.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "AtomicFile.h"
#include "Clock.h"
#include "CNumbers.h"
#include "CommsGlobals.h"
#include "DataFolder.h"
#include "DevicePort.h"
#include "InstrumentSystem.h"
#include "NavPositions.h"
#include "VariableTable.h"
#include "NmeaChecksum.h"
#include "NmeaDerivation.h"
#include "NmeaFields.h"
#include "NmeaSection.h"
#include "Vec.h"
#include "VariableAccess.h"

NmeaInput::NmeaInput(InstrumentSystem& manager) : m_manager(manager) {
    // The configured sentences in order of first appearance; within one, the last line first.
    for (const auto& line : ReadNmeaSection(DataFile("j_vars06.d"))) {
        NmeaSentence* sentence = nullptr;
        for (auto& s : m_sentences)
            if (s->code == line.code) sentence = s.get();
        if (!sentence) {
            m_sentences.push_back(std::make_unique<NmeaSentence>());
            sentence = m_sentences.back().get();
            sentence->code = line.code;
        }
        const auto kind = line.variable == 1   ? NmeaField::kBoatSpeed
                          : line.variable == 2 ? NmeaField::kWindAngle
                                               : NmeaField::kPlain;
        // A plain field's flag becomes 0 or 1; a wind-angle field keeps its mode value, 2 meaning
        // relative.
        const int flag = kind == NmeaField::kPlain ? (line.flag != 0) : line.flag;
        sentence->fields.insert(sentence->fields.begin(),
                                std::make_unique<NmeaField>(kind, line.variable, line.fieldIndex, flag));
        // Only variables 1, 2, 3 and 6 have bits; DeriveValues waits for all of the configured
        // ones before it starts damping.
        m_windInputsConfigured |= WindInputBit(line.variable);
        ++m_configuredFields;
    }
    // The built-in sentences come after the configured ones. HandleLine stops at the first
    // matching code, so a configured GLL, GGA or RMC line takes the place of the built-in one.
    const std::pair<const char*, NmeaField::Kind> builtIn[] = {
        {"GLL", NmeaField::kGll}, {"GGA", NmeaField::kGga}, {"RMC", NmeaField::kRmc}};
    for (const auto& [code, kind] : builtIn) {
        m_sentences.push_back(std::make_unique<NmeaSentence>());
        m_sentences.back()->code = code;
        m_sentences.back()->fields.push_back(std::make_unique<NmeaField>(kind, 0, 0, 0));
    }
    m_calibration.Load(DataFile("nmeacal.d"));
    m_boundsPath = DataFile("nmbounds.d");
    // Bounds are loaded only after the table is complete, because the file stores them by position
    // in the table.
    LoadBounds();
    g_gpsPortActive = 0;
}

NmeaInput::~NmeaInput() = default;

// The bounds file holds one 4-byte little-endian record per field, in table order, with no keys. A
// short file stops early and leaves the remaining fields at their defaults. Adding an [nmea] line
// shifts which record goes to which field.
void NmeaInput::LoadBounds() {
    std::ifstream in(m_boundsPath, std::ios::binary);
    if (!in) return;
    for (auto& s : m_sentences) {
        for (auto& field : s->fields) {
            unsigned char b[4];
            if (!in.read(reinterpret_cast<char*>(b), 4)) return;
            const uint32_t bits = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
            if (field->IsValueField()) {
                float v;
                std::memcpy(&v, &bits, 4);
                field->SetMaxChange(v);
            } else {
                field->SetMaxJump(static_cast<int32_t>(bits));
            }
            field->SetFirst();
        }
    }
}

bool NmeaInput::SaveBounds() const {
    std::string out;
    for (const auto& s : m_sentences) {
        for (const auto& field : s->fields) {
            uint32_t bits;
            if (field->IsValueField()) {
                const float v = field->MaxChange();
                std::memcpy(&bits, &v, 4);
            } else {
                bits = static_cast<uint32_t>(field->MaxJump());
            }
            for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((bits >> (8 * k)) & 0xff));
        }
    }
    return WriteFileOrTell(m_boundsPath, out);
}

void NmeaInput::Receive() {
    const int64_t pollStart = WallSeconds();
    if (CommsChannel* port = m_manager.InstrumentPort()) {
        char buf[256];
        for (int lines = 0; lines < kMaxLinesPerPoll; ++lines) {
            const int n = port->ReadLine(buf);
            if (n < 1) break;
            // Lines of 10 bytes or fewer are skipped without being echoed. The last byte returned
            // is overwritten with a zero to end the text.
            if (n <= 10) continue;
            buf[n - 1] = '\0';
            m_manager.EchoLine(buf, 0);
            // A zero byte would cut the text short and pass the front part as a whole sentence.
            if (std::memchr(buf, '\0', static_cast<std::size_t>(n - 1))) continue;
            HandleLine(buf);
        }
    }
    if (DevicePort* gps = m_manager.GpsPort()) {
        char buf[256];
        for (int lines = 0; lines < kMaxGpsLinesPerPoll; ++lines) {
            const int n = gps->ReadLine(buf);
            if (n <= 0) break;
            m_manager.EchoLine(std::string_view(buf, static_cast<std::size_t>(n)), 1);
            // A fix from the GPS port marks that port active, which stops positions from being
            // taken from the instrument stream.
            if (m_manager.ParseGpsSentence(buf, n)) {
                g_gpsPortActive = 1;
                m_lastGpsPortFix = pollStart;
            }
        }
        // With no GPS-port fix for more than 10 seconds (last fix at 100, poll at 111), the fix is
        // cleared and instrument positions are taken again.
        if (pollStart - m_lastGpsPortFix > 10) {
            SetVariableValue(g_gpsFixVariable, 0.0f);
            g_gpsPortActive = 0;
        }
    }
    m_pollTime = WallSeconds();
    // DeriveValues runs at most once per whole second: after a run at 50, a poll at 50 skips it
    // and a poll at 51 runs it.
    if (m_pollTime >= m_lastDerivation + 1) {
        DeriveValues();
        m_lastDerivation = m_pollTime;
    }
}

void NmeaInput::HandleLine(const char* line) {
    if (*line == '\n') ++line;
    // A sentence whose checksum is there and wrong was damaged on the way: none of it is used.
    // A good checksum is taken off, so that the last field reads as a number.
    const std::string_view view(line);
    if (CheckNmeaChecksum(view) == NmeaChecksumState::kBad) return;
    const std::size_t bodyLength = NmeaBodyLength(view);
    // The code starts after three characters, "$II" in "$IIMWV,...". A body shorter than 6
    // characters has no full code.
    if (bodyLength < 6) return;
    const std::string text(view.substr(3, bodyLength - 3));  // from the code on
    for (const auto& sentence : m_sentences) {
        if (text.compare(0, 3, sentence->code) != 0) continue;
        if (sentence->fields.empty()) return;
        // The front field decides the path: configured sentences hold only value fields, and each
        // built-in sentence holds a single position field.
        if (sentence->fields.front()->IsValueField()) {
            const NmeaFields fields(text);
            if (text.compare(0, 3, "MWV") == 0 && fields[2][0] != 'R') return;  // true wind: unused
            // Each field parses independently, and a field sets its wind-input bit only when its
            // gate let a value through.
            for (const auto& field : sentence->fields)
                if (field->ParseValue(fields, *this))
                    m_windInputsReceived |= WindInputBit(field->Variable());
        } else {
            sentence->fields.front()->ParsePosition(text.c_str(), *this);
        }
        return;
    }
}

void NmeaInput::DeriveValues() {
    constexpr double kDegPerRad = 57.29578;
    // Variables 2, 3, 1 and 6 are read as apparent wind angle, apparent wind speed, boat speed and
    // heading.
    m_apparentWindAngle.Set(VariableValue(2));
    m_apparentWindSpeed.Set(VariableValue(3));
    m_boatSpeed.Set(VariableValue(1));
    m_heading.Set(VariableValue(6));

    const float a = m_apparentWindAngle.Value();
    m_heel.Set(HeelFromWind(a, m_apparentWindSpeed.Value(), HeelMaximum()));
    m_leeway.Set(LeewayFromHeel(m_heel.Value(), m_boatSpeed.Value(),
                                m_calibration.Value(NmeaCalibration::kLeewayCoefficient)));
    const float corrected = CorrectWindAngleForHeel(a, m_heel.Value());
    // From here on, the apparent angle has the heel taken out and the leeway added; course through
    // water is heading minus leeway.
    m_apparentWindAngle.Set(corrected + m_leeway.Value());
    m_courseThroughWater.Set(m_heading.Value() - m_leeway.Value());

    float target = 0;
    if (m_boatSpeed.Value() < 0.005f) {
        m_trueWindSpeed.Set(m_apparentWindSpeed.Value());
        m_trueWindAngle.Set(m_apparentWindAngle.Value());
        target = m_courseThroughWater.Value() + m_apparentWindAngle.Value();
    } else {
        vec wind(m_apparentWindSpeed.Value(), m_apparentWindAngle.Value());
        wind.ToCartesian();
        wind.SetRange(wind.Range() - m_boatSpeed.Value());
        wind.ToPolar();
        m_trueWindSpeed.Set(wind.Range());
        m_trueWindAngle.Set(wind.Bearing());
        target = m_courseThroughWater.Value() + wind.Bearing();
    }
    // The damping starts on the first direction made from what the line sent, not on north nor
    // on the zeros of the seconds before the first sentences came.
    if (m_trueWindDirectionStarted) {
        m_trueWindDirection.MoveToward(NormaliseBearing(target), m_calibration.DampingFraction());
    } else {
        m_trueWindDirection.Set(target);
        // Damping starts only once every configured wind input has stored a value. With inputs 1,
        // 2 and 3 configured (mask 7) and only 1 and 2 received (3), the direction is still set
        // directly.
        m_trueWindDirectionStarted =
            (m_windInputsReceived & m_windInputsConfigured) == m_windInputsConfigured;
    }
    // The true wind angle is derived again from the damped direction, so the two published values
    // agree.
    m_trueWindAngle.Set(m_trueWindDirection.Value() - m_courseThroughWater.Value());

    SetVariableValue(14, m_trueWindDirection.Value());
    SetVariableValue(12, m_trueWindSpeed.Value());
    SetVariableValue(13, m_trueWindAngle.Value());
    SetVariableValue(5, m_courseThroughWater.Value());
    SetVariableValue(0, m_heel.Value());
    SetVariableValue(4, m_leeway.Value());
    // Variable 16 is the boat speed times the cosine of the true wind angle: 6 knots at 60 degrees
    // gives 3.
    SetVariableValue(16, static_cast<float>(m_boatSpeed.Value() *
                                       std::cos(m_trueWindAngle.Value() / kDegPerRad)));
}

unsigned NmeaInput::WindInputBit(int variable) {
    switch (variable) {
    case 1: return 1u;
    case 2: return 2u;
    case 3: return 4u;
    case 6: return 8u;
    default: return 0u;
    }
}

std::optional<std::string> NmeaInput::CalibrationItem(int index) const {
    if (index < 0 || index >= NmeaCalibration::kCount) return std::nullopt;
    return m_calibration.Label(index);
}

std::optional<std::string> NmeaInput::CalibrationText(int index) const {
    if (index < 0 || index >= NmeaCalibration::kCount) return std::nullopt;
    return m_calibration.Text(index);
}

void NmeaInput::SetCalibration(int index, float value) { m_calibration.Set(index, value); }

// Numbers run through the sentences in table order. With one configured sentence of two fields,
// those fields take 0 and 1 (the first [nmea] line first), then GLL takes 2, GGA 3 and RMC 4.
NmeaField* NmeaInput::BoundField(int number) const {
    if (number < 0) return nullptr;
    int k = 0;
    for (const auto& s : m_sentences) {
        // Numbered in [nmea] line order: the list runs the other way.
        for (auto it = s->fields.rbegin(); it != s->fields.rend(); ++it, ++k)
            if (k == number) return it->get();
    }
    return nullptr;
}

int NmeaInput::BoundItem(int number) const {
    const NmeaField* f = BoundField(number);
    return f && f->IsValueField() ? f->Variable() : 0;
}

std::optional<std::string> NmeaInput::BoundText(int number) const {
    const NmeaField* f = BoundField(number);
    if (!f) return std::nullopt;
    if (f->IsValueField()) return FormatVariableValue(f->Variable(), f->MaxChange(), 4);
    char buf[64];
    // Jumps are shown in minutes of arc (6,000 units each), cut to four characters: the default
    // 360,000 gives "60.00", shown as "60.0".
    CSnprintf(buf, sizeof buf, "%.2f", f->MaxJump() / 6000.0);
    buf[4] = '\0';
    return std::string(buf);
}

void NmeaInput::SetBound(int number, float value) {
    if (NmeaField* f = BoundField(number)) {
        if (f->IsValueField()) f->SetMaxChange(value);
        else f->SetMaxJump(static_cast<int32_t>(value * 6000));
        f->SetFirst();
    }
    SaveBounds();
}

void NmeaInput::ResetBounds() {
    for (auto& s : m_sentences)
        for (auto& f : s->fields) f->SetFirst();
}
