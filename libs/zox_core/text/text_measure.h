#pragma once
// Text measured in a canvas font, cached per thread; the font families canvases
// may use; and the system text scale that text-size-dependent work re-runs on.
// None of it needs the tree: the installed toolkit is asked through the handle
// kept beside the tree, so it works inside layout passes and draws.
#include "zox_core/text/text_group.h"

#include "zox_spec/font/canvas_font.h"
#include "zox_spec/font/font.h"
#include "zox_spec/font/text_metrics.h"

#include <string_view>

namespace zox_core::text {

// The toolkit's measurement, cached; the estimate (uncached) when no toolkit is installed.
zox_spec::TextMetrics measure_text(std::string_view text, const zox_spec::CanvasFont &font, double size);
// Empties both generations; the counters keep their values.
void clear_text_metrics_cache();
TextMetricsCacheStats text_metrics_cache_stats();

// The toolkit's families merged with the packaged fonts, sorted by lower-cased
// name; built once per thread. Empty (and not kept) while no tree is installed.
FontFamilies font_families();

// The factor the toolkit applies to text of a style; the caller re-runs when
// the system text size changes. 1.0 without a tree.
double text_scale_of(zox_spec::FontKind style);
double text_scale();

// For the toolkit: the system text size changed.
void note_text_size_changed();
// Moves the text-scale epoch on and measures the tree again.
void refresh_text_measurements();

} // namespace zox_core::text
