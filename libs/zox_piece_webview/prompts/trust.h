#pragma once
// Hosts whose server certificates the application accepts, shared by every
// thread. A trusted host is held to the certificate it first presented: a
// different one later is refused, as an untrusted certificate would be.
#include <string>
#include <string_view>

namespace zox_piece_webview::browsing {

// Lower-cased; an empty or already trusted host changes nothing.
void trust_host(std::string_view host);
bool host_trusted(std::string_view host);

enum class CertificateTrust { Allowed, Untrusted, Changed };
// The certificate (its DER bytes) the host presents now: the first one a
// trusted host presents is remembered and allowed, the same one again is
// allowed, another one is Changed.
CertificateTrust certificate_trust(std::string_view host, std::string_view certificate);

// Forgets every trusted host (tests).
void forget_trusted_hosts();

} // namespace zox_piece_webview::browsing
