#pragma once
// Declarations of the vocabulary types, for headers that only name them (in
// references, pointers, declarations and callback signatures). A header whose
// inline code uses a type by value includes the type's own header instead.
// Enumerations repeat their underlying type, which must match the definition.
#include <cstdint>

namespace zox_spec {

// a11y/
struct A11yProps;
enum class Builtin : std::uint8_t;
enum class RoleKind : std::uint8_t;
struct Role;

// anim/
struct AnimSample;
struct AnimSpec;
enum class CurveKind : std::uint8_t;
struct Curve;
struct Keyframe;

// dialog/
struct ButtonStyleSpec;
struct ZoxDate;
struct ZoxTime;
struct LocalDateTime;
struct PagerState;
struct PresentResult;
enum class ButtonRole : std::uint8_t;
struct PresentButton;
struct FileFilter;
struct PresentSpec;
struct TextSelection;

// draw/
struct DrawOp;

// event/
enum class Lifecycle : std::uint8_t;
enum class WindowState : std::uint8_t;
enum class EditOp : std::uint8_t;
enum class WidthClass : std::uint8_t;
enum class HeightClass : std::uint8_t;
struct SizeClass;
struct Fold;
struct BitmapInfo;
enum class EventKind : std::uint8_t;
class Event;
enum class GestureKind : std::uint8_t;
enum class GesturePhase : std::uint8_t;
enum class HoverPhase : std::uint8_t;
enum class ScrollPhase : std::uint8_t;
enum class PointerKind : std::uint8_t;
enum class TouchPhase : std::uint8_t;
struct Touch;

// font/
struct CanvasFont;
enum class FontKind : std::uint8_t;
struct Font;
struct FontFace;
struct FontFamilyInfo;
struct FontSpec;
enum class FontWeight : std::uint8_t;
struct RunStyle;
struct TextAnchor;
enum class LineStyle : std::uint8_t;
struct TextLine;
struct TextMetrics;
struct TextRun;

// ink/
namespace ink {
class Ink;
class Paint;
struct Palette;
struct UnitPoint;
struct GradientStop;
struct ColorStop;
struct LinearGradient;
struct RadialGradient;
struct ConicGradient;
enum class SystemColor : std::uint8_t;
} // namespace ink
using ink::ColorStop;
using ink::ConicGradient;
using ink::GradientStop;
using ink::Ink;
using ink::LinearGradient;
using ink::Paint;
using ink::Palette;
using ink::RadialGradient;
using ink::SystemColor;
using ink::UnitPoint;

// keys/
enum class KeyKind : std::uint8_t;
class Key;
enum class KeyPhase : std::uint8_t;
struct KeyEvent;
class Modifiers;
struct Shortcut;
struct ShortcutKey;

// props/
struct LabelProps;
struct ButtonProps;
struct ProgressProps;
struct ImageProps;
struct ToggleProps;
struct SliderProps;
struct PickerProps;
struct TextFieldProps;
struct TextAreaProps;
struct ListItemProps;
struct NavMenuProps;
struct ListProps;
struct TreeProps;

// render/
struct MeasureProposal;

// resource/
namespace resource {
struct AssetDir;
struct FontFamily;
} // namespace resource

// shape/
struct CornerRadii;
struct Path;
struct PathSeg;
struct Shape;
enum class LineCap : std::uint8_t;
enum class LineJoin : std::uint8_t;
struct StrokeStyle;

// styled/
namespace styled {
struct ParagraphRun;
struct ParagraphStyle;
struct Segment;
struct StyledText;
} // namespace styled

// support/
enum class Cap : std::uint8_t;
enum class Support : std::uint8_t;
struct WindowOptions;

// symbol/
struct ExportError;
class Icon;
enum class ImageError : std::uint8_t;
enum class ImageFormat : std::uint8_t;
class ImageSource;
struct PixelSize;
struct StatusImage;
enum class Symbol : std::uint8_t;

// toolbar/
enum class MenuBarRole : std::uint8_t;
struct MenuItem;
struct ToolbarPatch;
struct ToolbarOp;
class ToolbarMirror;
struct ToolbarItem;

// transfer/
namespace transfer {
struct Drop;
struct Item;
struct Location;
struct Offer;
enum class Operation : std::uint8_t;
struct Representation;
class Target;
} // namespace transfer

// value/
struct NodeId;

// toolkit/
struct NativeView;
class Toolkit;
class Platform;

} // namespace zox_spec
