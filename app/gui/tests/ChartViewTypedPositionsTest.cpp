// Positions typed at the chart view's prompts, in the running program: set waypoint by lat,
// long, DR by lat, long and the start line's ends by lat, long. An answer is stored as meant and
// written in the program's own form, or refused with one message and nothing changed, in memory
// or in any file of the data folder.
#include "ChartViewProgram.h"

#include <map>

#include "CKeyNum.h"
#include "KeyboardTyping.h"
#include "NavPositions.h"
#include "StartFiles.h"
#include "TypedPosition.h"
#include "VStartView.h"
#include "Waypoint.h"
#include "WaypointStore.h"

namespace {

constexpr int32_t kMinute = 6000;

// Every file of the data folder with its bytes.
std::map<std::filesystem::path, std::string> Files(const TempDataFolder& data) {
    std::map<std::filesystem::path, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(data.Path()))
        if (e.is_regular_file()) files[e.path()] = ReadFile(e.path());
    return files;
}

// The program's keypad at the position prompts, as the program installs it; messages and
// number prompts go to the test's recorder.
class KeypadAtPositionPrompts : public UiServices {
public:
    explicit KeypadAtPositionPrompts(RecordingUi& record) : m_record(record) { SetUi(this); }
    ~KeypadAtPositionPrompts() override { SetUi(&m_record); }
    int MessageBox(const std::string& text, unsigned style, const std::string& caption) override {
        return m_record.MessageBox(text, style, caption);
    }
    void PostMessage(const std::string& text, unsigned style,
                     const std::string& caption) override {
        m_record.PostMessage(text, style, caption);
    }
    std::optional<std::string> AskNumber(const std::string& prompt,
                                         const std::string& initial) override {
        return m_record.AskNumber(prompt, initial);
    }
    std::optional<std::string> AskCoordinate(const std::string& prompt, bool longitude) override {
        return ShowKeypad(nullptr, prompt, {},
                          longitude ? KeypadKind::Longitude : KeypadKind::Latitude);
    }

private:
    RecordingUi& m_record;
};

class ChartViewTypedPositions : public ChartViewProgram {
protected:
    void SetUp() override {
        ChartViewProgram::SetUp();
        StandStill();  // no tick or instrument writes a file between the pictures of the folder
        ui.TakeMessages();
    }
    void TearDown() override {
        ChartViewProgram::TearDown();
        g_waypointStore.Close();
        ResetNavWaypoint();
    }
};

TEST_F(ChartViewTypedPositions, SetWaypointByLatLongStoresOrRefuses) {
    const position before(g_navWaypoint);
    const auto files = Files(data);
    const char* const kRefused[][2] = {{"59.82", ""}, {"5960.00N", ""}, {"59 49.25E", ""},
                                       {"59 49.25N", "181 00.0E"}, {"59 49.25N", "15112.5N"}};
    for (const auto& answer : kRefused) {
        // A refused latitude: the longitude is not asked.
        const bool latRefused = answer[1][0] == '\0';
        if (latRefused)
            ui.ScriptNumbers({answer[0]});
        else
            ui.ScriptNumbers({answer[0], answer[1]});
        view->OnCmdMsg(32813, nullptr);  // set waypoint by lat, long
        EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{TypedAngleRefusal(
                                      latRefused ? answer[0] : answer[1], !latRefused)})
            << answer[0];
        EXPECT_EQ(position(g_navWaypoint), before) << answer[0];
        EXPECT_TRUE(Files(data) == files) << answer[0] << ": a file changed";
    }

    ui.ScriptNumbers({"59 49.250N", "151 12.5W"});
    view->OnCmdMsg(32813, nullptr);
    EXPECT_TRUE(ui.TakeTexts().empty());
    const position typed(59 * kDeg + 49 * kMinute + 1500, -(151 * kDeg + 12 * kMinute + 3000));
    EXPECT_EQ(position(g_navWaypoint), typed);
    Waypoint stored;
    ASSERT_TRUE(g_waypointStore.GetWaypoint(g_navWaypoint.GetWaypointIndex(), stored));
    EXPECT_EQ(position(stored), typed);
    const std::string file = data.Read("j_way01.d");
    EXPECT_NE(file.find(std::string(g_navWaypoint.Name())), std::string::npos);
    EXPECT_NE(file.find("5949.2500N  15112.5000W"), std::string::npos) << file;
    const auto prompts = ui.CoordinatePrompts();
    ASSERT_GE(prompts.size(), 2u);
    EXPECT_EQ(prompts.front().substr(0, 9), "lat lat: ") << "asked as a latitude";
    EXPECT_EQ(prompts.back().substr(0, 9), "lng lng: ") << "asked as a longitude";
}

// Typed at the keypad itself, key by key: another hemisphere's letter is typed and refused with
// the text as typed, and nothing changes; a comma from the numeric pad is the point. The
// keypad once dropped the E of "5949.25E" and the waypoint went to 59 49.25N.
TEST_F(ChartViewTypedPositions, SetWaypointByLatLongAtTheKeypad) {
    KeypadAtPositionPrompts keypad(ui);
    const position before(g_navWaypoint);
    const auto files = Files(data);
    const struct {
        std::vector<ModalTypist::Answer> typed;
        const char* message;
    } kRefused[] = {
        {{{"5949.25E", KeyboardKeys::Main}},
         "\"5949.25E\" is not a latitude: type ddmm.mm N/S, as 5949.25N or 59 49.25N"},
        {{{"3350.12S", KeyboardKeys::Main}, {"3350.12S", KeyboardKeys::Main}},
         "\"3350.12S\" is not a longitude: type dddmm.mm E/W, as 15112.5W or 151 12.5W"},
    };
    for (const auto& c : kRefused) {
        ModalTypist typist(c.typed);
        view->OnCmdMsg(32813, nullptr);  // set waypoint by lat, long
        EXPECT_EQ(typist.Left(), 0u) << c.message;
        EXPECT_EQ(typist.Cancelled(), 0) << c.message << ": asked once more";
        EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{c.message});
        EXPECT_EQ(position(g_navWaypoint), before) << c.message;
        EXPECT_TRUE(Files(data) == files) << c.message << ": a file changed";
    }

    ModalTypist typist({{"59 05,5N", KeyboardKeys::PadDecimal},
                        {"02318,5E", KeyboardKeys::PadSeparator}});
    view->OnCmdMsg(32813, nullptr);
    EXPECT_EQ(typist.Left(), 0u);
    EXPECT_TRUE(ui.TakeTexts().empty());
    const position typed(59 * kDeg + 5 * kMinute + 3000, 23 * kDeg + 18 * kMinute + 3000);
    EXPECT_EQ(position(g_navWaypoint), typed);
    EXPECT_NE(data.Read("j_way01.d").find("5905.5000N  02318.5000E"), std::string::npos);
}

TEST_F(ChartViewTypedPositions, DeadReckoningByLatLongStoresOrRefuses) {
    const position dr(g_drPosition), estimated(g_estimatedPosition);
    const auto files = Files(data);
    ui.ScriptNumbers({"3350.12S", "12345.6.7E"});
    view->OnCmdMsg(32790, nullptr);  // DR by lat, long
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{TypedAngleRefusal("12345.6.7E", true)});
    EXPECT_EQ(position(g_drPosition), dr);
    EXPECT_EQ(position(g_estimatedPosition), estimated);
    EXPECT_TRUE(Files(data) == files) << "a file changed";

    ui.ScriptNumbers({"3350.12S", "15112.5E"});
    view->OnCmdMsg(32790, nullptr);
    EXPECT_TRUE(ui.TakeTexts().empty());
    const position typed(-(33 * kDeg + 50 * kMinute + 720), 151 * kDeg + 12 * kMinute + 3000);
    EXPECT_EQ(position(g_drPosition), typed);
    EXPECT_EQ(position(g_estimatedPosition), typed);
}

TEST_F(ChartViewTypedPositions, StartLineEndByLatLongStoresOrRefuses) {
    ASSERT_TRUE(theApp.RouteCommand(32896));  // the start display
    ASSERT_NE(theApp.m_startDoc, nullptr);
    auto* start = dynamic_cast<VStartView*>(theApp.m_startDoc->FirstView());
    ASSERT_NE(start, nullptr);
    Settle();
    ui.TakeMessages();
    StartModel& model = start->Model();
    const position port = model.portEnd, starboard = model.starboardEnd;
    const auto files = Files(data);

    // Typed in the shown form, 9100.00 and 18000.0001E are beyond the pole and the date line.
    for (const char* latitude : {"9100.00", "59.82"}) {
        ui.ScriptNumbers({latitude});
        start->OnCmdMsg(34210, nullptr);  // port end by lat, long
        EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{TypedAngleRefusal(latitude, false)});
    }
    ui.ScriptNumbers({"59 49.25N", "18000.0001E"});
    start->OnCmdMsg(34214, nullptr);  // starboard end by lat, long
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{TypedAngleRefusal("18000.0001E", true)});
    EXPECT_EQ(model.portEnd, port);
    EXPECT_EQ(model.starboardEnd, starboard);
    EXPECT_TRUE(Files(data) == files) << "a file changed";

    // A place a tenth of a mile from the starboard end, typed as a navigator writes it.
    position place = starboard + vec(0.1f, 0.0f);
    const std::string latText = place.LatitudeText(), lonText = place.LongitudeText();
    position near;  // the place as its texts give it
    near.SetLatitudeText(latText.c_str());
    near.SetLongitudeText(lonText.c_str());
    const std::string typedLat = latText.substr(0, 2) + " " + latText.substr(2);  // "dd mm.mmmmN"
    const std::string typedLon = lonText.back() + std::string(" ") + lonText.substr(0, 3) +
                                 "\xC2\xB0" + lonText.substr(3, lonText.size() - 4) + "'";
    ui.ScriptNumbers({typedLat, typedLon});
    start->OnCmdMsg(34210, nullptr);
    EXPECT_TRUE(ui.TakeTexts().empty()) << typedLat << " " << typedLon;
    EXPECT_EQ(model.portEnd, near) << typedLat << " " << typedLon;
    const std::string startFile = data.Read("start.d");
    EXPECT_EQ(startFile.substr(0, latText.size() + lonText.size() + 2),
              latText + "\n" + lonText + "\n")
        << "start.d holds the end in the program's own form";
    EXPECT_EQ(ParseStartFile(startFile).portEnd, near);
    EXPECT_EQ(ui.CoordinatePrompts().size(), 6u);
}

}  // namespace
