// A typed page of a cinematic, as a translated communication page is drawn every frame: 1024
// bytes of accented UTF-8 wrapped over the whole screen in the kit's 8-row font, 8 rows a line, all
// of it revealed and half of it.

#include "synth/content_glyphs.hpp"
#include "text/cinematic_text.hpp"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace korvalen {
namespace {

// Sentences with accents, a ligature and a turned mark, cut at a word and padded with spaces.
std::string page_of_1024_bytes() {
    const std::string sentence = "Les \xC5\x93uvres du pont sup\xC3\xA9rieur sont "
                                 "d\xC3\xA9truites ; \xC2\xBFqui\xC3\xA9n responde? "
                                 "Ni \xC3\xA7\xC3\xA0, ni l\xC3\xA0-bas. ";
    std::string page;
    while (page.size() + sentence.size() <= 1024) {
        page += sentence;
    }
    return page + std::string(1024 - page.size(), ' ');
}

void layout_and_draw_page(benchmark::State& state) {
    const std::vector<SprImage> font = synth::glyph_bank(synth::cinematic_glyph_codes(), 8, 0, 90);
    const std::string page = page_of_1024_bytes();
    const TextBox screen{0, 0, text_canvas_width, text_canvas_height, 8};
    const Reveal reveal{static_cast<std::size_t>(state.range(0)), 100};
    std::vector<std::uint8_t> canvas(text_canvas_size, 0);
    for (auto _ : state) {
        if (!layout_and_draw_text(canvas, font, page, reveal, screen)) {
            state.SkipWithError("the page does not fit the screen");
            break;
        }
        benchmark::DoNotOptimize(canvas.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(page.size()));
}
BENCHMARK(layout_and_draw_page)->ArgName("revealed_percent")->Arg(100)->Arg(50);

} // namespace
} // namespace korvalen
