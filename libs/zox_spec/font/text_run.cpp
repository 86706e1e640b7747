#include "zox_spec/font/text_run.h"

namespace zox_spec {

RunStyle TextRun::style() const {
    RunStyle s;
    if (foreground)
        s.foreground = foreground->resolved();
    if (background)
        s.background = background->resolved();
    s.font = font;
    s.link = link;
    s.underline = underline;
    s.strikethrough = strikethrough;
    return s;
}

} // namespace zox_spec
