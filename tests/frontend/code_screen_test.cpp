/*
 * Draws the code box into a headless window and reads its pixels back, then feeds events to a
 * CodeScreen that needs no window. One drawing test compares a whole picture with a stored frame,
 * one measures where the outline's sides fall, and one looks at the renderer's state afterwards.
 * The fixture makes a new renderer for each test, so a scale, colour or logical size set in one
 * does not reach the next.
 */
#include "frontend/code_screen.hpp"
#include "frontend/menu_fixture.hpp"
#include "support/golden_frame.hpp"
#include "text/localization.hpp"

#include <gtest/gtest.h>

namespace korvalen {
namespace {

namespace fs = std::filesystem;
using platform::EventType;

class CodeBox : public menu_test::MenuWindow {
protected:
    platform::RgbaImage draw(int language) {
        // Clearing comes first because one test draws several cases on the same renderer, and an
        // outline left by the previous case would be counted in the next.
        EXPECT_TRUE(renderer.set_draw_color(0, 0, 0, 255) && renderer.clear());
        EXPECT_TRUE(draw_code_screen(renderer, continuations()[0], language))
            << platform::get_error();
        return read_back();
    }

    // The columns of row `y` in the box's outline colour.
    static std::vector<int> ink_columns(const platform::RgbaImage& image, int y) {
        std::vector<int> columns;
        for (int x = 0; x < image.width; ++x) {
            // The comparison is exact, so a pixel blended towards another colour is not counted.
            // Columns are added from left to right, which lets the caller take front() and back()
            // as the two sides.
            if (image.at(x, y) == 0x9FE975FFu) {
                columns.push_back(x);
            }
        }
        return columns;
    }
};

// The accents of Spanish are strokes over the debug font's letters.
TEST_F(CodeBox, MatchesItsGoldenFrame) {
    testing_support::expect_golden_frame(fs::path(KORVALEN_SOURCE_DIR) / "tests/frontend/golden",
                                         "code_box_spanish", draw(language_spanish));
}

TEST_F(CodeBox, GrowsWithTheWidthButNeverShrinks) {
    // At two pixels a unit the left side is at (640 - 384) / 2 = 128 and the right at 128 + 384 -
    // 1 = 511. At four pixels a unit the box is 768 pixels wide and would begin at -64.
    const struct {
        const char* name;
        platform::LogicalPresentation presentation;
        int left; // output pixels of the outline's sides on a row between the texts
        int right;
    } cases[] = {
        // 640 pixels wide: twice the box, 384 pixels wide, in the middle.
        {"the output", {}, 128, 511},
        {"a 320-unit logical width at twice the size",
         {320, 200, platform::LogicalPresentationMode::Letterbox},
         128,
         511},
        // Narrower than the original screen: the box keeps its 192 units, four pixels each.
        {"a narrower logical width",
         {160, 100, platform::LogicalPresentationMode::Letterbox},
         -1,
         -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(renderer.set_logical_presentation(c.presentation.width, c.presentation.height,
                                                      c.presentation.mode));
        const platform::RgbaImage image = draw(language_english);
        const std::vector<int> ink = ink_columns(image, 180);
        // A negative left marks a case with no visible side. The loop has to move on here, as
        // front() and back() are undefined on an empty vector.
        if (c.left < 0) {
            EXPECT_TRUE(ink.empty()) << "the sides fall outside the window";
            continue;
        }
        ASSERT_FALSE(ink.empty());
        EXPECT_EQ(ink.front(), c.left);
        EXPECT_EQ(ink.back(), c.right);
    }
}

TEST_F(CodeBox, PutsTheRendererBack) {
    ASSERT_TRUE(renderer.set_scale(1.5f, 1.5f));
    ASSERT_TRUE(renderer.set_draw_color(1, 2, 3, 4));
    ASSERT_TRUE(draw_code_screen(renderer, continuations()[5]));
    EXPECT_EQ(renderer.scale(), (platform::FPoint{1.5f, 1.5f}));
    EXPECT_EQ(renderer.draw_color(), (platform::Color{1, 2, 3, 4}));
}

TEST(CodeScreenInput, AnyFreshKeyPutsTheBoxAway) {
    CodeScreen screen(continuations()[2]);
    platform::Event event;
    for (const EventType type : {EventType::KeyUp, EventType::MouseButtonDown,
                                 EventType::WindowCloseRequested, EventType::Quit}) {
        event.type = type;
        EXPECT_FALSE(screen.take_input(event)) << static_cast<int>(type);
    }
    event.type = EventType::KeyDown;
    // The one event object is reused, so its type stays KeyDown while the repeat flag alone
    // decides: a held key leaves the box open, and the next fresh press closes it.
    event.key.repeat = true;
    EXPECT_FALSE(screen.take_input(event)) << "a repeat";
    EXPECT_TRUE(screen.open());
    event.key.repeat = false;
    event.key.scancode = platform::Scancode::Q;
    EXPECT_TRUE(screen.take_input(event));
    EXPECT_FALSE(screen.open());
    // Compares addresses: the screen has to refer to the table's own row, not a copy, and still
    // gives it after closing.
    EXPECT_EQ(&screen.continuation(), &continuations()[2]);
}

} // namespace
} // namespace korvalen
