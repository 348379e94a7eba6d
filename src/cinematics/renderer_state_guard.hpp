#pragma once

#include "platform/geometry.hpp"
#include "platform/presentation.hpp"
#include "platform/renderer.hpp"

namespace korvalen {

// Keeps what a cinematic changes on the renderer it borrows (logical presentation, render scale
// and draw colour) and puts it back on every way out, exceptions included.
class RendererStateGuard {
public:
    // The elevator and the boarding also release every key when they give the renderer back.
    enum class Keyboard { Keep, Reset };

    // Throws std::runtime_error with the platform's text when the state cannot be read.
    explicit RendererStateGuard(platform::Renderer& renderer, Keyboard keyboard = Keyboard::Keep);
    ~RendererStateGuard();
    RendererStateGuard(const RendererStateGuard&) = delete;
    RendererStateGuard& operator=(const RendererStateGuard&) = delete;

private:
    platform::Renderer& renderer_;
    platform::LogicalPresentation presentation_;
    platform::FPoint scale_;
    platform::Color draw_color_;
    Keyboard keyboard_;
};

} // namespace korvalen
