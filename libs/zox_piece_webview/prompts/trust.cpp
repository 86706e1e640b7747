/*
 * Keeps one process-wide table, guarded by a mutex, from lower-cased host to the first certificate
 * seen for it. trust_host adds a host with no certificate, the first non-empty one given to
 * certificate_trust fills that slot, and later ones are compared with it. Clearing the table also
 * drops the remembered certificates.
 */
#include "zox_piece_webview/prompts/trust.h"

#include <map>
#include <mutex>
#include <optional>

namespace zox_piece_webview::browsing {

namespace {

struct Trusted {
    std::mutex mutex;
    std::map<std::string, std::optional<std::string>, std::less<>> hosts; // host, first certificate
};
Trusted &trusted() {
    static Trusted *t = new Trusted;
    return *t;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char &c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

} // namespace

void trust_host(std::string_view host) {
    std::string key = lower(host);
    if (key.empty())
        return;
    std::lock_guard lock(trusted().mutex);
    trusted().hosts.try_emplace(std::move(key));
}

bool host_trusted(std::string_view host) {
    std::lock_guard lock(trusted().mutex);
    return trusted().hosts.contains(lower(host));
}

CertificateTrust certificate_trust(std::string_view host, std::string_view certificate) {
    std::lock_guard lock(trusted().mutex);
    auto it = trusted().hosts.find(lower(host));
    if (it == trusted().hosts.end() || certificate.empty())
        return CertificateTrust::Untrusted;
    // The check and the store happen under one lock, so if two threads bring different first
    // certificates, one is kept and the other gets Changed.
    if (!it->second) {
        it->second = std::string(certificate);
        return CertificateTrust::Allowed;
    }
    return *it->second == certificate ? CertificateTrust::Allowed : CertificateTrust::Changed;
}

void forget_trusted_hosts() {
    std::lock_guard lock(trusted().mutex);
    trusted().hosts.clear();
}

} // namespace zox_piece_webview::browsing
