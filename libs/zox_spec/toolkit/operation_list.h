#pragma once
// The helpers of the toolkit's operation lists. Each part of the interface
// (node_ops.h, view_ops.h, ...) lists its operations once in a macro taking
// PURE(return type, name, parameters) and HOOK(return type, name, parameters,
// default body); the return type and body come in parentheses, so that their
// commas stay theirs. The interface expands the list into its virtual
// functions; a fake that overrides every one expands ZOX_TOOLKIT_OPERATIONS
// (toolkit.h) with ZOX_TOOLKIT_OVERRIDE, so a new operation is declared once.

#define ZOX_TOOLKIT_STRIP(...) __VA_ARGS__

#define ZOX_TOOLKIT_DECLARE_PURE(result, name, parameters)                                                   \
    virtual ZOX_TOOLKIT_STRIP result name parameters = 0;
#define ZOX_TOOLKIT_DECLARE_HOOK(result, name, parameters, body)                                             \
    virtual ZOX_TOOLKIT_STRIP result name parameters {                                                       \
        ZOX_TOOLKIT_STRIP body                                                                               \
    }

// An override's declaration; the implementer defines each one.
#define ZOX_TOOLKIT_OVERRIDE(result, name, parameters, ...) ZOX_TOOLKIT_STRIP result name parameters override;
