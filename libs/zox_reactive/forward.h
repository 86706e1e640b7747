#pragma once
// Names of the reactive runtime's types, for headers that only mention them.
#include <cstdint>

namespace zox_reactive {

template <class Tag> struct Key;
struct NodeTag;
struct ScopeTag;
using NodeKey = Key<NodeTag>;
using ScopeKey = Key<ScopeTag>;

template <class T> class Signal;
template <class T> class Memo;
template <class T> class ErasedBinding;
template <class T> class SignalBinding;
template <class T> class AnyBinding;
class Trigger;
class Effect;
class Scope;

namespace kernel {
class Runtime;
class ValueCell;
class ReactionBody;
class MemoBody;
} // namespace kernel

namespace detail {
class Api;
} // namespace detail

} // namespace zox_reactive
