#pragma once
// A flag set for a scope, for the data keeper's passes that must not report or
// change rows while they run.
namespace zox_toolkit_appkit::lists::detail {

// Restores a flag on every way out, panics included.
class FlagScope {
public:
    FlagScope(bool &flag, bool value) : flag_(flag), old_(flag) { flag = value; }
    ~FlagScope() { flag_ = old_; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;

private:
    bool &flag_;
    bool old_;
};

} // namespace zox_toolkit_appkit::lists::detail
