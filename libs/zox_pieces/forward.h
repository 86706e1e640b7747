#pragma once
// Forward declarations of the widget library's types, for headers that only name them.
#include <cstdint>

namespace zox_pieces {

template <class T> class Reactive;
class TextSource;
class FractionSource;
struct FocusBinding;
struct Corner;
struct ImageName;
struct VectorName;
enum class Space : std::uint8_t;
enum class Radius : std::uint8_t;

template <class P> class Decorated;
template <class Self> class Decoratable;
class A11yBuilder;
struct Surface;
class InteractionState;
class NativeRef;

class Label;
class LabelState;
class TextBuilder;
struct TextPreset;
class Button;
class Divider;
class Spacer;
class Progress;

class Draw;
class PathBuilder;
class Canvas;
struct Drawing;
class PdfDocument;
struct ShapeKind;
class ShapePiece;
class Image;
class Vector;
class AsyncImage;
class Markdown;
struct RowStyle;
class ComboBox;

} // namespace zox_pieces
