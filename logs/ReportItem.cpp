/*
 * Builds the report item for each dot code and gives each item a Print that appends its text to
 * the caller's string. MakeReportItem picks the item class from the code letter. For A and L, a
 * variable number outside 0..INT_MAX gives an EmptyItem, so the code still holds its place.
 * AverageItem keeps its own copy of the variable's value object: Accumulate feeds it and Restart
 * resets its count. The other items read live state each time they print: the variable table, the
 * own and other boat's positions, and the local wall clock.
 */
#include "ReportItem.h"

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "Clock.h"
#include "CNumbers.h"
#include "NavPositions.h"
#include "VariableTable.h"

namespace {

void PrintText(std::string& out, position p) {
    out += p.LatitudeText();
    out += ' ';
    out += p.LongitudeText();
}

void PrintDecimal(std::string& out, const position& p) {
    char text[64];
    // Lat and Lon are divided by 360000 to give degrees, so they count in 1/360000 of a degree;
    // for example, 18000000 prints as 50.000000.
    CSnprintf(text, sizeof text, "%0.6lf,%0.6lf", p.Lat() / 360000.0, p.Lon() / 360000.0);
    out += text;
}

std::tm LocalNow() {
    const std::time_t t = std::chrono::system_clock::to_time_t(GetClock().WallNow());
    std::tm local{};
    // localtime_r writes into local rather than into a shared static buffer.
    localtime_r(&t, &local);
    return local;
}

void PrintThree(std::string& out, const char* format, int a, int b, int c) {
    char text[32];
    CSnprintf(text, sizeof text, format, a, b, c);
    out += text;
}

}  // namespace

std::unique_ptr<ReportItem> MakeReportItem(char code, long long variable) {
    // The number arrives as long long so that an overlong digit run is caught before the cast to
    // int; -1 (no digits) also falls outside this range.
    const bool known = variable >= 0 && variable <= INT_MAX;
    switch (code) {
        case 'A':
            if (!known) return std::make_unique<EmptyItem>();
            return std::make_unique<AverageItem>(static_cast<int>(variable));
        case 'L':
            if (!known) return std::make_unique<EmptyItem>();
            return std::make_unique<LastValueItem>(static_cast<int>(variable));
        case 'P': return std::make_unique<PositionTextItem>();
        case 'C': return std::make_unique<PositionDecimalItem>();
        case 'Q': return std::make_unique<OtherBoatTextItem>();
        case 'B': return std::make_unique<OtherBoatDecimalItem>();
        case 'D': return std::make_unique<DayMonthYearItem>();
        case 'N': return std::make_unique<MonthDayYearItem>();
        case 'T': return std::make_unique<TimeOfDayItem>();
        default: return nullptr;
    }
}

AverageItem::AverageItem(int variable) : m_variable(variable) {
    if (const VariableDescriptor* v = g_variables.GetVariable(variable)) {
        // Cloning the variable's own value object gives the average that kind's arithmetic.
        // Zeroing it is harmless because the first weight of 1 replaces the value outright.
        m_value = v->ValueObject()->Clone();
        m_value->Set(0.0f);
    }
}

void AverageItem::Accumulate() {
    const VariableDescriptor* v = g_variables.GetVariable(m_variable);
    if (m_value == nullptr || v == nullptr) return;
    const float x = v->Value();
    // The no-value marker and NaN or infinite readings are skipped without being counted, so they
    // never pull the mean.
    if (x == kNoValue || !std::isfinite(x)) return;
    ++m_count;
    // A weight of 1/n makes each value count as much as every earlier one. For plain numbers 10,
    // 20, 30 the weights 1, 1/2 and 1/3 give 10, 15, then 20. After Restart the count is 0, so the
    // next value replaces the old mean.
    m_value->MoveToward(x, 1.0f / static_cast<float>(m_count));
}

void AverageItem::Print(std::string& out) const {
    if (m_value == nullptr) return;
    // Restart only zeroes the count and m_value still holds the old mean, so a count of 0 prints
    // kNoValue instead.
    out += g_variables.Format(m_count > 0 ? m_value->Value() : kNoValue, m_variable, 5);
}

void LastValueItem::Print(std::string& out) const { out += g_variables.FormatCurrent(m_variable, 5); }

// The atomic pointer is loaded and dereferenced on each print, so it must point to a position
// whenever a report prints.
void PositionTextItem::Print(std::string& out) const { PrintText(out, *g_currentPosition.load()); }

void PositionDecimalItem::Print(std::string& out) const {
    PrintDecimal(out, *g_currentPosition.load());
}

void OtherBoatTextItem::Print(std::string& out) const { PrintText(out, g_otherBoatPosition); }

void OtherBoatDecimalItem::Print(std::string& out) const {
    PrintDecimal(out, g_otherBoatPosition);
}

void DayMonthYearItem::Print(std::string& out) const {
    const std::tm t = LocalNow();
    // tm_mon counts from 0 and tm_year from 1900; the year prints as its last two digits only.
    PrintThree(out, "%02d/%02d/%02d", t.tm_mday, t.tm_mon + 1, (t.tm_year + 1900) % 100);
}

void MonthDayYearItem::Print(std::string& out) const {
    const std::tm t = LocalNow();
    PrintThree(out, "%02d/%02d/%02d", t.tm_mon + 1, t.tm_mday, (t.tm_year + 1900) % 100);
}

void TimeOfDayItem::Print(std::string& out) const {
    const std::tm t = LocalNow();
    PrintThree(out, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
}
