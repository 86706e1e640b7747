#pragma once
// A PDF document written into memory, page by page.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

extern "C" {
typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
}

namespace platform::graphics {

class PdfDocument {
public:
    // The first page's size is the document's default.
    PdfDocument(double width, double height, const std::optional<std::string> &title,
                const std::optional<std::string> &author);
    ~PdfDocument();
    PdfDocument(const PdfDocument &) = delete;
    PdfDocument &operator=(const PdfDocument &) = delete;

    // A context for a page of that size in points, origin top-left; valid until end_page.
    cairo_t *begin_page(double width, double height);
    void end_page();
    // The document's bytes, or why Cairo refused it.
    std::expected<std::vector<std::uint8_t>, std::string> finish();

private:
    cairo_surface_t *surface_ = nullptr;
    cairo_t *page_ = nullptr;
    std::vector<std::uint8_t> bytes_;
};

} // namespace platform::graphics
