/*
 * Draws text with small made-up fonts into an in-memory canvas and compares the pixels with
 * pictures written as rows of characters. UTF-8 text goes through layout_and_draw_text, which
 * wraps it in a box and reveals a share of it; single-byte code page text goes through
 * draw_code_page_line, which centres one line. draw_localized_line chooses between a translation
 * and the English passed in, and depends on a process-wide language pointer that the LocalizedLine
 * fixture sets and clears. The glyph pixels hold the letter's own character, so a misplaced glyph
 * shows up by name. Whole pages are compared with stored golden canvases at the end.
 */
#include "text/cinematic_text.hpp"
#include "text/localization.hpp"
#include "text_canvas.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korvalen {
namespace {

using text_test::blank_canvas;
using text_test::block_font;
using text_test::Canvas;
using text_test::letter_font;
using text_test::picture;
using Rows = std::vector<std::string>;

// Counts bytes other than 0 over the whole canvas, so a pixel written in colour 0 is not counted.
std::size_t drawn_pixels(const Canvas& canvas) {
    return static_cast<std::size_t>(
        std::count_if(canvas.begin(), canvas.end(), [](std::uint8_t v) { return v != 0; }));
}

// The drawn pixels of a picture: everything but the blanks.
std::size_t ink(const Rows& rows) {
    // Gives the number that drawn_pixels must return if the picture holds everything that was
    // drawn; "A B " counts 2.
    std::size_t n = 0;
    for (const std::string& row : rows) {
        n += row.size() - static_cast<std::size_t>(std::count(row.begin(), row.end(), ' '));
    }
    return n;
}

// Letter font: every glyph one column wide, so characters step by 2 and spaces by 4; lines are
// 3 rows apart.
TEST(CinematicText, LayoutWrapsByWordsAndRevealsAShare) {
    // A step is the glyph's width plus one blank column, 1 + 1 = 2, and the blank after the last
    // letter counts towards the width of a word: ABC takes 6.
    const std::vector<SprImage> font = letter_font();
    // The values are the left and top corner, the horizontal and vertical limits and the distance
    // between lines; a sixth value, where given, makes a slash break the line.
    const TextBox page{0, 0, 320, 200, 3};
    const struct {
        const char* name;
        std::string text;
        TextBox box;
        // The share is taken of the characters that are not spaces: 3/4 of "AB CD" is 3 of 4, and
        // 1/3 of five letters is 1.67, which shows 2.
        Reveal reveal;
        // The expected return value. A layout that breaks a limit draws nothing at all, not even
        // the words before the one that failed, so these cases expect blank rows. Revealing 0 of 3
        // still counts as success, while a total of 0 does not.
        bool fits;
        Rows rows; // from the canvas's top-left corner
    } cases[] = {
        {"a space takes 4", "AB CD", page, {1, 1}, true, {"A B     C D "}},
        {"two spaces take 8", "A  B", page, {1, 1}, true, {"A         B "}},
        {"a word that does not fit goes to the next line",
         "ABC DEF",
         {0, 0, 10, 200, 3},
         {1, 1},
         true,
         {"A B C     ", "          ", "          ", "D E F     "}},
        {"spaces at a line start take no room",
         "AB\r  CD",
         page,
         {1, 1},
         true,
         {"A B ", "    ", "    ", "C D "}},
        {"a word as wide as the box fits", "ABC", {0, 0, 6, 200, 3}, {1, 1}, true, {"A B C "}},
        {"a word wider than the box draws nothing",
         "AB ABCDEF",
         {0, 0, 10, 200, 3},
         {1, 1},
         false,
         {"          "}},
        {"the last line may end at the bottom limit",
         "AB",
         {0, 0, 320, 2, 2},
         {1, 1},
         true,
         {"A B "}},
        {"a line below the bottom limit draws nothing",
         "A\rB",
         {0, 0, 320, 2, 2},
         {1, 1},
         false,
         {"    ", "    ", "    "}},
        {"a closing line break counts as a line",
         "AB\r",
         {0, 0, 320, 2, 2},
         {1, 1},
         false,
         {"    "}},
        {"CR and LF each start a line",
         "A\r\nB",
         page,
         {1, 1},
         true,
         {"A ", "  ", "  ", "  ", "  ", "  ", "B "}},
        {"slash breaks",
         "A/B",
         {0, 0, 320, 200, 3, true},
         {1, 1},
         true,
         {"A     ", "      ", "      ", "B     "}},
        {"a slash without breaks is a blank", "A/B", page, {1, 1}, true, {"A     B "}},
        {"the box's corner",
         "AB",
         {3, 2, 320, 200, 3},
         {1, 1},
         true,
         {"       ", "       ", "   A B "}},
        {"a third of five characters shows two", "ABCDE", page, {1, 3}, true, {"A B       "}},
        {"two fifths of five is exactly two", "ABCDE", page, {2, 5}, true, {"A B       "}},
        {"spaces are not characters", "AB CD", page, {3, 4}, true, {"A B     C   "}},
        {"nothing revealed", "ABCDE", page, {0, 3}, true, {"          "}},
        {"a count past the total shows all", "ABCDE", page, {9, 3}, true, {"A B C D E "}},
        {"a total of 0 draws nothing", "ABCDE", page, {0, 0}, false, {"          "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas = blank_canvas();
        EXPECT_EQ(layout_and_draw_text(canvas, font, c.text, c.reveal, c.box), c.fits);
        // The first row sets the width of the compared area, so the rows of a case must be equally
        // long.
        const int width = static_cast<int>(c.rows.front().size());
        const int height = static_cast<int>(c.rows.size());
        EXPECT_EQ(picture(canvas, 0, 0, width, height), c.rows);
        // The picture covers just the corner, so the count over the whole canvas is what catches a
        // pixel drawn further away.
        EXPECT_EQ(drawn_pixels(canvas), ink(c.rows)) << "nothing outside the pictured corner";
    }
}

// Three-column glyphs over a transparent row, drawn at the box's corner (0, 2): the centre
// column is 1.
TEST(CinematicText, AccentsMarksLigaturesAndTurnedGlyphs) {
    // The glyphs are 3 columns by 2 rows with the lower row transparent. Turning one by half a
    // turn therefore moves its visible row down by one, which is how the turned marks end up in
    // row 3 instead of row 2.
    const std::vector<SprImage> font = block_font(3, 2, true);
    const struct {
        const char* name;
        const char* text;
        // Six rows from the top of the canvas: two above the box for accents, two for the glyph
        // and two below it for the cedilla.
        Rows rows;
    } cases[] = {
        {"acute", "\xC3\x89", {"      ", "  E   ", "EEE   ", "      ", "      ", "      "}},
        {"small acute", "\xC3\xA1", {"      ", "  a   ", "aaa   ", "      ", "      ", "      "}},
        {"grave", "\xC3\x88", {"      ", "E     ", "EEE   ", "      ", "      ", "      "}},
        {"circumflex", "\xC3\x8A", {"  E   ", "E     ", "EEE   ", "      ", "      ", "      "}},
        {"tilde", "\xC3\x91", {"  N   ", "N     ", "NNN   ", "      ", "      ", "      "}},
        {"diaeresis", "\xC3\x8B", {"      ", "E E   ", "EEE   ", "      ", "      ", "      "}},
        {"cedilla", "\xC3\xA7", {"      ", "      ", "ccc   ", "      ", " c    ", "c     "}},
        {"capital O grave is O circumflex",
         "\xC3\x92",
         {"  O   ", "O     ", "OOO   ", "      ", "      ", "      "}},
        {"small o grave is a question mark",
         "\xC3\xB2",
         {"      ", "      ", "???   ", "      ", "      ", "      "}},
        {"OE ligature",
         "\xC5\x92"
         "A",
         {"          ", "          ", "OOOEEE AAA", "          ", "          ", "          "}},
        {"oe ligature", "\xC5\x93", {"      ", "      ", "oooeee", "      ", "      ", "      "}},
        {"turned question mark",
         "\xC2\xBF",
         {"      ", "      ", "      ", "???   ", "      ", "      "}},
        {"turned exclamation mark",
         "\xC2\xA1",
         {"      ", "      ", "      ", "!!!   ", "      ", "      "}},
        {"typographic apostrophe",
         "\xE2\x80\x99",
         {"      ", "      ", "'''   ", "      ", "      ", "      "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas = blank_canvas();
        // Starting at row 2 leaves room for the circumflex and tilde, which reach two rows above
        // the glyph. In the ligature the second letter touches the first, so the A after it starts
        // at 3 + 3 + 1 = column 7.
        EXPECT_TRUE(layout_and_draw_text(canvas, font, c.text, {1, 1}, {0, 2, 320, 200, 3}));
        const int width = static_cast<int>(c.rows.front().size());
        EXPECT_EQ(picture(canvas, 0, 0, width, 6), c.rows);
    }
}

// A mark that falls outside is dropped pixel by pixel; the letter is still drawn and the call
// still succeeds.
TEST(CinematicText, MarksStayInsideTheBoxAndTheScreen) {
    const std::vector<SprImage> font = letter_font();
    Canvas canvas = blank_canvas();
    // Circumflex at the top row: both mark pixels would be above the screen.
    EXPECT_TRUE(layout_and_draw_text(canvas, font, "\xC3\x8A", {1, 1}, {0, 0, 320, 200, 3}));
    // The single remaining pixel is the E itself.
    EXPECT_EQ(drawn_pixels(canvas), 1U);
    // Grave at the box's left edge: its mark would be in the column left of the box.
    canvas = blank_canvas();
    // The glyph is one column wide, so its centre is column 1 and the grave's pixel would land in
    // column 0, on the screen but outside the box.
    EXPECT_TRUE(layout_and_draw_text(canvas, font, "\xC3\x88", {1, 1}, {1, 2, 320, 200, 3}));
    EXPECT_EQ(picture(canvas, 0, 1, 3, 2), (Rows{"   ", " E "}));
}

TEST(CinematicText, MarkColours) {
    std::vector<SprImage> font = letter_font();
    // The reference points into the font, so assigning to e changes the glyph that the following
    // draws use.
    SprImage& e = font[*glyph_index('E')];
    // Two columns by two rows, stored row by row: the first pixel is transparent and x is the
    // first opaque one, ahead of the two y pixels.
    e = {2, 2, 0, 0, {0, 'x', 'y', 'y'}};
    const TextBox box{0, 2, 320, 200, 3};

    Canvas canvas = blank_canvas();
    layout_and_draw_text(canvas, font, "\xC3\x89", {1, 1}, box);
    // The centre column of a glyph 2 wide is 1, and the acute sits one column right of it and one
    // row above, at column 2 of row 1.
    EXPECT_EQ(picture(canvas, 0, 1, 3, 3), (Rows{"  x", " x ", "yy "}))
        << "the mark takes the glyph's first opaque pixel";

    canvas = blank_canvas();
    // The override replaces the colour of every opaque pixel, letter and mark alike, while the
    // transparent pixel stays unpainted.
    layout_and_draw_text(canvas, font, "\xC3\x89", {1, 1}, box, '=');
    EXPECT_EQ(picture(canvas, 0, 1, 3, 3), (Rows{"  =", " = ", "== "})) << "an override colour";

    e = {1, 1, 0, 0, {0}};
    // On a canvas of zeros a mark in colour 0 could not be seen. Filled with k, the canvas shows
    // it as a gap at column 1 of row 1, and the row below stays whole because the glyph's own
    // pixel is transparent.
    canvas.assign(text_canvas_size, 'k');
    layout_and_draw_text(canvas, font, "\xC3\x89", {1, 1}, box);
    EXPECT_EQ(picture(canvas, 0, 1, 3, 2), (Rows{"k k", "kkk"})) << "an empty glyph marks in 0";
}

TEST(CinematicText, TurnedGlyphsAreRotatedByHalfATurn) {
    std::vector<SprImage> font = letter_font();
    // The four pixels differ, so a half turn, which reverses their order to 0, c, b, a, can be
    // told from a mirror image or a quarter turn.
    font[*glyph_index('?')] = {2, 2, 0, 0, {'a', 'b', 'c', 0}};
    Canvas canvas = blank_canvas();
    layout_and_draw_text(canvas, font, "?\xC2\xBF", {1, 1}, {0, 0, 320, 200, 3});
    // The upright glyph fills columns 0 and 1; after one blank column the turned one fills columns
    // 3 and 4, with its transparent pixel now at the top left.
    EXPECT_EQ(picture(canvas, 0, 0, 5, 2), (Rows{"ab  c", "c  ba"}));
}

// The start column is (320 - width) / 2, with the width taken over the whole line including the
// blank after the last glyph: "AB" is 4 wide and starts at 158.
TEST(CinematicText, CodePageLinesAreCentredOnTheScreen) {
    const std::vector<SprImage> letters = letter_font();
    const struct {
        const char* name;
        std::string bytes;
        // Counts bytes, blanks included, unlike the share in the box layout: " A" needs a limit of
        // 2 before its A appears.
        std::size_t limit;
        int x;
        std::string row; // columns 150..169 of the line's top row
    } cases[] = {
        {"even width", "AB", 2, 158, "        A B         "},
        {"odd width rounds to the left", "A", 1, 159, "         A          "},
        {"the limit shows the first bytes, the line keeps its place", "AB", 1, 158,
         "        A           "},
        {"code page letters", "\x82t\x82", 3, 157, "       # t #        "},
        {"a byte without a glyph advances 4", " A", 2, 157, "           A        "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas = blank_canvas();
        // The call returns the column where the line starts, even if the limit hides part of the
        // line.
        EXPECT_EQ(draw_code_page_line(canvas, letters, c.bytes, 5, c.limit), c.x);
        EXPECT_EQ(picture(canvas, 150, 5, 20, 1).front(), c.row);
    }
}

TEST(CinematicText, WideCodePageLinesStartLeftOfTheScreenUnlessClamped) {
    const std::vector<SprImage> wide = block_font(100, 1);
    Canvas canvas = blank_canvas();
    // 505 columns: (320 - 505) / 2 rounds towards 0, to -92.
    EXPECT_EQ(draw_code_page_line(canvas, wide, "ABCDE", 0, 5), -92);
    // A covers columns -92 to 7, so eight of its columns are visible; column 8 is the spacing and
    // B starts at column 9.
    EXPECT_EQ(picture(canvas, 0, 0, 10, 1).front(), "AAAAAAAA B");
    // D starts at -92 + 3 * 101 = 211 and ends at column 310, which puts E at column 312, cut by
    // the right edge.
    EXPECT_EQ(picture(canvas, 310, 0, 10, 1).front(), "D EEEEEEEE");

    canvas = blank_canvas();
    // With the start held at 0, A ends at column 99 and B begins at 101.
    EXPECT_EQ(draw_code_page_line(canvas, wide, "ABCDE", 0, 5, WideLine::StartsAtLeftEdge), 0);
    EXPECT_EQ(picture(canvas, 98, 0, 5, 1).front(), "AA BB");
}

TEST(CinematicText, LinesOffTheScreenAreCut) {
    const std::vector<SprImage> tall = block_font(1, 3);
    Canvas canvas = blank_canvas();
    draw_code_page_line(canvas, tall, "A", 199, 1);
    draw_code_page_line(canvas, tall, "B", -1, 1);
    // Of the three-row glyphs, A keeps one row at the bottom edge and B keeps two at the top edge,
    // 1 + 2 = 3.
    EXPECT_EQ(drawn_pixels(canvas), 3U);
    EXPECT_EQ(picture(canvas, 159, 199, 1, 1).front(), "A");
    EXPECT_EQ(picture(canvas, 159, 0, 1, 2), (Rows{"B", "B"}));

    // The limit of 201 lets the three-row line fit, so the call succeeds, although row 200 is off
    // the screen and gets cut.
    EXPECT_TRUE(layout_and_draw_text(canvas, tall, "C", {1, 1}, {0, 198, 320, 201, 3}));
    EXPECT_EQ(picture(canvas, 0, 198, 1, 2), (Rows{"C", "C"}));
}

TEST(CinematicText, ACanvasOfAnotherSizeIsLeftAlone) {
    const std::vector<SprImage> font = letter_font();
    // Ten rows would be enough for a line at row 0, so the blank result comes from the size of the
    // canvas and not from clipping.
    Canvas small(320 * 10, 0);
    draw_code_page_line(small, font, "AB", 0, 2);
    EXPECT_FALSE(layout_and_draw_text(small, font, "AB", {1, 1}, {}));
    EXPECT_EQ(drawn_pixels(small), 0U);
}

// The language pointer must be set for any translation; it is put back afterwards.
class LocalizedLine : public testing::Test {
protected:
    // The pointer leads into the fixture object, which is destroyed after each test, so it must be
    // cleared before the next test reads it.
    void TearDown() override { set_current_language_source(nullptr); }
    // Points at the member and not at the parameter, which would be gone as soon as this returned.
    void use_language(int language) {
        language_ = language;
        set_current_language_source(&language_);
    }
    int language_ = language_english;
};

TEST_F(LocalizedLine, TranslationOrTheExecutablesEnglish) {
    const std::vector<SprImage> font = letter_font();
    const struct {
        const char* name;
        // Serves both as the current language and as the argument of the call.
        int language;
        const char* key;
        // Counted in letters of the English "YES" and scaled to the translation: 1 of 3 gives 0.67
        // of the two letters of the Spanish word, which shows one. The hidden letter still counts
        // for centring.
        std::size_t reveal;
        Rows rows; // columns 155..164, rows 29..30
    } cases[] = {
        {"English", language_english, "comm.yes", 3, {"          ", "  Y E S   "}},
        {"Spanish, with its mark", language_spanish, "comm.yes", 3, {"      I   ", "   S I    "}},
        {"French", language_french, "comm.no", 3, {"          ", "  N O N   "}},
        {"a third of the English shows a share of the Spanish",
         language_spanish,
         "comm.yes",
         1,
         {"          ", "   S      "}},
        {"no translation: English",
         language_spanish,
         "comm.page.01",
         2,
         {"          ", "  Y E     "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        use_language(c.language);
        Canvas canvas = blank_canvas();
        // The same English is passed for each key, so N O N can only come from the key's
        // translation, while the key without one shows the start of YES.
        EXPECT_TRUE(draw_localized_line(canvas, font, c.key, "YES", 30, c.reveal, c.language));
        EXPECT_EQ(picture(canvas, 155, 29, 10, 2), c.rows);
    }
}

// No test step sets the language pointer here, so the Spanish asked for in the call is not used.
TEST_F(LocalizedLine, WithoutAKnownLanguageTheEnglishIsShown) {
    const std::vector<SprImage> font = letter_font();
    Canvas canvas = blank_canvas();
    EXPECT_TRUE(draw_localized_line(canvas, font, "comm.yes", "YES", 30, 3, language_spanish));
    EXPECT_EQ(picture(canvas, 155, 30, 10, 1).front(), "  Y E S   ");
}

TEST_F(LocalizedLine, WideLines) {
    const std::vector<SprImage> wide = block_font(200, 1);
    Canvas canvas = blank_canvas();
    use_language(language_spanish);
    // Two letters take 2 * 201 = 402 columns, more than the 320 of the screen; a translation that
    // does not fit is refused whole.
    EXPECT_FALSE(draw_localized_line(canvas, wide, "comm.yes", "YES", 30, 3, language_spanish))
        << "a translated word wider than the screen";
    EXPECT_EQ(drawn_pixels(canvas), 0U);

    use_language(language_english);
    // English may run off the screen: its 603 columns start at 0, with Y up to column 199 and E
    // from column 201.
    EXPECT_TRUE(draw_localized_line(canvas, wide, "comm.yes", "YES", 30, 3, language_english,
                                    WideLine::StartsAtLeftEdge));
    EXPECT_EQ(picture(canvas, 0, 30, 1, 1).front(), "Y");
    EXPECT_EQ(picture(canvas, 200, 30, 2, 1).front(), " E");
}

// Whole pages, kept as golden canvases.
constexpr std::string_view page_text =
    "\xC2\xBFQui\xC3\xA9n responde? / El canal est\xC3\xA1 abierto, pero nadie contesta desde "
    "la c\xC3\xA1mara de control. / / Les \xC5\x93uvres du pont sup\xC3\xA9rieur sont "
    "d\xC3\xA9truites ; l\xE2\x80\x99\xC3\xA9quipage a quitt\xC3\xA9 la station. Ni "
    "\xC3\xA7\xC3\xA0, ni l\xC3\xA0-bas : personne. / \xC2\xA1"
    "Ahora! "
    "Pa\xC3\xB1o, ping\xC3\xBCino, a\xC3\xB1o, \xC3\xBC"
    "ber, na\xC3\xAF"
    "f, for\xC3\xAAt, "
    "\xC3\x92 et \xC3\xB2.";

// The page mixes accents, ligatures, turned marks and slash breaks, so a change in any of these
// rules shows in the golden canvas. The partly typed page uses the same text and box.
TEST(CinematicTextGolden, Pages) {
    const std::vector<SprImage> font = letter_font();
    const TextBox page{96, 19, 256, 151, 6, true};
    const struct {
        const char* name;
        Reveal reveal;
    } cases[] = {
        {"page_whole", {1, 1}},
        {"page_typed_two_fifths", {2, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas = blank_canvas();
        EXPECT_TRUE(layout_and_draw_text(canvas, font, page_text, c.reveal, page));
        text_test::expect_golden_canvas(c.name, canvas);
    }
}

TEST(CinematicTextGolden, LogBetweenRules) {
    const std::vector<SprImage> font = letter_font();
    // Without the slash flag the lines come from the carriage returns and from wrapping. The
    // heading follows the dashes on the first line, since 20 dashes take just 40 columns.
    const std::string log = std::string(20, '-') +
                            "  ENTRADA 4:\r  motores en l\xC3\xAD"
                            "nea\r  \xC2\xBF"
                            "despegue?\r" +
                            std::string(19, '-');
    Canvas canvas = blank_canvas();
    EXPECT_TRUE(layout_and_draw_text(canvas, font, log, {1, 1}, {125, 5, 310, 90, 5}));
    text_test::expect_golden_canvas("log_between_rules", canvas);
}

TEST(CinematicTextGolden, CodePageLines) {
    const std::vector<SprImage> font = letter_font();
    Canvas canvas = blank_canvas();
    // Each accented letter is one byte with its own glyph here, and a limit of 99 exceeds the
    // length of the line, so the line shows whole.
    draw_code_page_line(canvas, font, "Voil\x85 l'\x82quipage, pr\x88t \x85 partir.", 20, 99);
    draw_code_page_line(canvas, font, "C\x93te, o\x96, o\x97 : d\x82j\x85 !", 30, 99);
    // Seven bytes, the blank among them, show "TYPED H" at the place it has in the full line.
    draw_code_page_line(canvas, font, "TYPED HALF WAY", 40, 7);
    text_test::expect_golden_canvas("code_page_lines", canvas);
}

} // namespace
} // namespace korvalen
