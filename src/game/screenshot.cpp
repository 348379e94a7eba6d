/*
 * Saves the picture last presented as a PNG file. save_presented_screenshot fetches the image from
 * the renderer, derives the folder from the settings file and logs the outcome. save_screenshot
 * does the work in between: it creates the folder, encodes the image once and looks for a free
 * name. Failures come back as text in `error` instead of exceptions from the encoder.
 */
#include "game/screenshot.hpp"

#include "frontend/atomic_file.hpp"
#include "platform/core.hpp"
#include "platform/log.hpp"
#include "render/png_writer.hpp"

#include <cstdio>
#include <ctime>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace korvalen {
namespace {

// Far beyond a player's key presses within one second.
constexpr int most_per_second = 1000;

} // namespace

std::filesystem::path screenshot_folder(const std::filesystem::path& settings_file) {
    // Without this an empty path would give the relative folder "screenshots" in the working
    // directory.
    if (settings_file.empty()) {
        return {};
    }
    return settings_file.parent_path() / "screenshots";
}

std::string screenshot_name(std::chrono::system_clock::time_point when, int number) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string name = "korvalen-" + std::string(stamp);
    // The first picture of a second has no suffix; the next gets "-2".
    if (number > 1) {
        name += "-" + std::to_string(number);
    }
    return name + ".png";
}

std::optional<std::filesystem::path> save_screenshot(const platform::RgbaImage& image,
                                                     const std::filesystem::path& folder,
                                                     std::chrono::system_clock::time_point when,
                                                     std::string& error) {
    if (folder.empty()) {
        error = "no preference folder";
        return std::nullopt;
    }
    std::error_code code;
    // A folder that already exists is no error here.
    std::filesystem::create_directories(folder, code);
    if (code) {
        error = code.message();
        return std::nullopt;
    }
    std::string bytes;
    try {
        const std::vector<std::uint8_t> png = encode_png(image.width, image.height, image.pixels);
        bytes.assign(png.begin(), png.end());
    } catch (const std::exception& failure) {
        error = failure.what();
        return std::nullopt;
    }
    for (int number = 1; number <= most_per_second; ++number) {
        const std::filesystem::path file = folder / screenshot_name(when, number);
        // When the check itself fails, exists returns false, so the loop goes on to write and the
        // reason is reported from there.
        if (std::filesystem::exists(file, code)) {
            continue;
        }
        std::filesystem::path temporary = file;
        // The process id keeps two running games from writing to the same temporary file, which
        // lies beside its target.
        temporary += ".tmp." + std::to_string(::getpid());
        if (const std::optional<std::string> failure =
                replace_file_atomically(file, temporary, bytes)) {
            error = *failure;
            return std::nullopt;
        }
        return file;
    }
    error = "too many screenshots this second";
    return std::nullopt;
}

void save_presented_screenshot(platform::Renderer& renderer,
                               const std::filesystem::path& settings_file) {
    const std::optional<platform::RgbaImage> image = renderer.take_presented();
    if (!image) {
        platform::log_warn("Screenshot failed: %s", platform::get_error().c_str());
        return;
    }
    std::string error;
    const std::optional<std::filesystem::path> file = save_screenshot(
        *image, screenshot_folder(settings_file), std::chrono::system_clock::now(), error);
    if (!file) {
        platform::log_warn("Screenshot failed: %s", error.c_str());
        return;
    }
    platform::log("Screenshot: %s", file->string().c_str());
}

} // namespace korvalen
