#pragma once
// How a cover node is shown: over the window's content, or as a sheet (a
// modal window of its own), and the patch that presents or dismisses it.
namespace zox_spec {

struct CoverProps {
    bool sheet = false;       // a sheet instead of an overlay
    bool half_height = false; // a sheet of half the window's height
    bool large = false;       // a sheet with the larger limits

    friend bool operator==(const CoverProps &, const CoverProps &) = default;
};

struct CoverPresentPatch {
    bool presented = false;

    friend bool operator==(const CoverPresentPatch &, const CoverPresentPatch &) = default;
};

} // namespace zox_spec
