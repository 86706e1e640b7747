/*
 * Answers resource requests by provider number and URL. A registry maps numbers to weakly held
 * providers; respond looks one up, checks the address, calls the provider's handler with the
 * decoded path, then filters headers, applies the byte range and loads the body. A handler returns
 * either bytes or a reader, which respond calls for just the window it needs; folder files use a
 * reader, while inline documents share a locked store with their handler. wire flattens a
 * response's headers into one text, and background runs queued jobs on four threads.
 */
#include "zox_piece_webview/resources/resources.h"

#include "zox_process/core/unique_fd.h"
#include "zox_process/text/hex.h"

#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <unordered_map>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <uriparser/Uri.h>

namespace zox_piece_webview::resources {

struct Provider {
    Handler handler;
    std::uint64_t number = 0;
    ~Provider();
};

namespace {

struct Registry {
    std::mutex mutex;
    // Weak pointers, so being listed does not keep a provider alive.
    std::unordered_map<std::uint64_t, std::weak_ptr<Provider>> providers;
};
Registry &registry() {
    static Registry *r = new Registry; // never destroyed: workers may still answer at exit
    return *r;
}

// Numbers only count up, so an old address of a vanished provider gets 410 and does not reach a
// newer one.
std::atomic<std::uint64_t> &next_number() {
    static std::atomic<std::uint64_t> n{1};
    return n;
}

// Folds ASCII letters only, whatever the locale.
bool ieq(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// Decodes each sequence to its code point and then checks the value, since well-formed bits alone
// are not enough. C3 A9 gives (3 << 6) | 0x29 = 0xE9 and passes; C0 80 gives 0, which fits in one
// byte, and is refused as overlong.
bool valid_utf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            n = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        for (std::size_t k = 1; k <= n; ++k) {
            if (i + k >= s.size())
                return false;
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

// Decodes in one pass, so "%2541" becomes "%41" and not "A". A '%' without two hex digits after it
// fails the whole string. The result may hold any byte, NUL included, so respond checks it
// afterwards.
std::optional<std::string> percent_decode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        if (i + 2 >= s.size())
            return std::nullopt;
        const int hi = zox_process::text::hex_digit(s[i + 1]), lo = zox_process::text::hex_digit(s[i + 2]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

bool token_char(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // strchr also matches the NUL that ends the list, so a zero byte has to be ruled out
    // separately.
    return std::strchr("!#$%&'*+-.^_`|~", c) != nullptr && c != 0;
}

// Header values arrive as UTF-8; a value is kept only when every character is
// printable Latin-1 or tab, since that is all a response header can carry.
bool header_value_ok(std::string_view value) {
    if (!valid_utf8(value))
        return false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        if (c == '\t')
            continue;
        if (c < 0x20 || c == 0x7F)
            return false;
        if (c >= 0x80) {
            // Two-byte sequences C2..C3 are U+0080..U+00FF; C2 80..9F are C1 controls.
            if (c > 0xC3)
                return false;
            const auto next = static_cast<unsigned char>(value[i + 1]);
            if (c == 0xC2 && next < 0xA0)
                return false;
            ++i;
        }
    }
    return true;
}

// Names a handler cannot set through its header list: the type comes from the mime field, and
// respond adds the others itself.
bool reserved_header(std::string_view name) {
    for (std::string_view r : {"content-type", "content-length", "content-range", "accept-ranges",
                               "cache-control", "x-content-type-options"})
        if (ieq(name, r))
            return true;
    return false;
}

// Accepts digits after at most one '+', so "+5" reads as 5. Empty text, a bare "+" and a number
// beyond 64 bits give nothing.
std::optional<std::uint64_t> range_number(std::string_view s) {
    if (s.starts_with('+'))
        s.remove_prefix(1);
    if (s.empty())
        return std::nullopt;
    for (char c : s)
        if (c < '0' || c > '9')
            return std::nullopt;
    std::uint64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size())
        return std::nullopt;
    return v;
}

struct Window {
    std::uint64_t first = 0, end = 0; // end exclusive
};

// Nothing for an unsatisfiable or invalid range.
std::optional<Window> parse_range(std::string_view range, std::uint64_t total) {
    if (range.size() <= 6 || !range.starts_with("bytes=") || total == 0)
        return std::nullopt;
    const std::string_view spec = range.substr(6);
    const auto dash = spec.find('-');
    if (dash == std::string_view::npos)
        return std::nullopt;
    const std::string_view a = spec.substr(0, dash), b = spec.substr(dash + 1);
    // The suffix form asks for the last n bytes: with total 100, "bytes=-30" gives 70 to 100 and
    // "bytes=-500" the whole resource.
    if (a.empty()) {
        const auto n = range_number(b);
        if (!n || *n == 0)
            return std::nullopt;
        const std::uint64_t first = *n > total ? 0 : total - *n;
        return Window{first, total};
    }
    const auto first = range_number(a);
    if (!first)
        return std::nullopt;
    // A missing or too large end becomes the last byte: with total 100, "bytes=90-" and
    // "bytes=90-500" both give 90 to 100. A list such as "bytes=0-1,5-6" fails here, because
    // "1,5-6" is not a number.
    std::uint64_t last = total - 1;
    if (!b.empty()) {
        const auto l = range_number(b);
        if (!l)
            return std::nullopt;
        last = std::min(*l, total - 1);
    }
    if (*first >= total || last < *first)
        return std::nullopt;
    return Window{*first, last + 1};
}

// The returned pointer keeps the provider alive while its handler runs, even if its last other
// owner goes away meanwhile. Null means unknown or already gone.
std::shared_ptr<Provider> lookup(std::uint64_t number) {
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.providers.find(number);
    return it == r.providers.end() ? nullptr : it->second.lock();
}

const Bytes &empty_bytes() {
    static const Bytes e = std::make_shared<const std::string>();
    return e;
}

} // namespace

// Takes the registry mutex, so the last reference to a provider must not be dropped while that
// mutex is held. An entry that still refers to a living provider is left alone.
Provider::~Provider() {
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.providers.find(number);
    if (it != r.providers.end() && it->second.expired())
        r.providers.erase(it);
}

ResourceResponse ResourceResponse::error(std::uint16_t status) {
    ResourceResponse r;
    r.status = status;
    r.mime = "text/plain";
    r.body = empty_bytes();
    return r;
}

std::optional<std::string> ResourceResponse::header(std::string_view name) const {
    for (const auto &[n, v] : headers)
        if (ieq(n, name))
            return v;
    return std::nullopt;
}

ResourceProvider ResourceProvider::make(Handler handler) {
    auto p = std::make_shared<Provider>();
    p->handler = std::move(handler);
    p->number = next_number().fetch_add(1);
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    r.providers[p->number] = p;
    return ResourceProvider(std::move(p));
}

std::uint64_t ResourceProvider::number() const {
    return provider_->number;
}

std::string ResourceProvider::base_url() const {
    return "zox-resource://p" + std::to_string(number()) + "/";
}

// Escapes every byte but ASCII letters, digits and '/', so percent_decode restores the path
// exactly: "a b.txt" ends as "a%20b%2Etxt".
std::string ResourceProvider::url(std::string_view path) const {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out = base_url();
    for (unsigned char c : path) {
        if (c == '/' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

// The handler runs only after all address and method checks have passed, so it sees a relative
// UTF-8 path without NUL, backslash, or a "." or ".." segment. The path may still be empty. Checks
// run in order, so an unknown provider gives 410 even when the address is malformed too.
ResourceResponse respond(std::uint64_t number, std::string_view url, std::string_view method,
                         std::string_view range) {
    const std::shared_ptr<Provider> provider = lookup(number);
    if (!provider)
        return ResourceResponse::error(410);

    const std::string copy(url);
    std::optional<std::string> query;
    {
        // uriparser reads a C string here and would stop at a NUL, judging only the part before
        // it.
        if (copy.find('\0') != std::string::npos)
            return ResourceResponse::error(400);
        UriUriA uri;
        const char *err = nullptr;
        if (uriParseSingleUriA(&uri, copy.c_str(), &err) != URI_SUCCESS)
            return ResourceResponse::error(400);
        if (uri.query.first)
            query = std::string(uri.query.first, uri.query.afterLast);
        uriFreeUriMembersA(&uri);
    }
    // The closing slash is part of the comparison, so provider 7 does not answer for "p70".
    const std::string base = "zox-resource://p" + std::to_string(number) + "/";
    if (!url.starts_with(base))
        return ResourceResponse::error(403);
    std::string_view raw = url.substr(base.size());
    raw = raw.substr(0, raw.find_first_of("#?"));
    const auto path = percent_decode(raw);
    if (!path || !valid_utf8(*path))
        return ResourceResponse::error(400);
    // These checks follow decoding, so "%2Fetc" and "%2e%2e/x" are caught like their plain forms.
    // The loop below compares whole segments, so "a..b" passes.
    if (path->starts_with('/') || path->find('\0') != std::string::npos ||
        path->find('\\') != std::string::npos)
        return ResourceResponse::error(403);
    for (std::size_t start = 0;;) {
        const auto slash = path->find('/', start);
        const std::string_view seg = std::string_view(*path).substr(
            start, slash == std::string::npos ? std::string::npos : slash - start);
        if (seg == "." || seg == "..")
            return ResourceResponse::error(403);
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    if (method != "GET" && method != "HEAD")
        return ResourceResponse::error(405);

    ResourceResponse r = provider->handler(ResourceRequest{*path, query, std::string(method)});
    if (!((r.status >= 200 && r.status <= 299) || (r.status >= 400 && r.status <= 599)))
        return ResourceResponse::error(500);
    if (r.mime.find_first_of("\r\n") != std::string::npos)
        return ResourceResponse::error(500);
    if (!r.body)
        r.body = empty_bytes();

    std::vector<std::pair<std::string, std::string>> headers;
    for (auto &[name, value] : r.headers) {
        bool ok = !name.empty();
        for (unsigned char c : name)
            ok = ok && token_char(c);
        if (ok && header_value_ok(value) && !reserved_header(name))
            headers.emplace_back(std::move(name), std::move(value));
    }
    headers.emplace_back("Cache-Control", "no-store");
    headers.emplace_back("X-Content-Type-Options", "nosniff");

    if (r.status == 204 || r.status == 205)
        r.body = empty_bytes();
    if (r.status != 200)
        r.reader.reset();
    const std::uint64_t total = r.reader ? r.reader->length : r.body->size();
    Window window{0, total};
    if (r.status == 200) {
        headers.emplace_back("Accept-Ranges", "bytes");
        // A range counts for GET only. One that cannot be read or satisfied is answered with 416,
        // not ignored.
        if (!range.empty() && method == "GET") {
            if (const auto w = parse_range(range, total)) {
                r.status = 206;
                // Content-Range names the last byte inclusively while the window's end is
                // exclusive: 10 to 20 of 100 gives "bytes 10-19/100" and length 10.
                headers.emplace_back("Content-Range", "bytes " + std::to_string(w->first) + "-" +
                                                          std::to_string(w->end - 1) + "/" +
                                                          std::to_string(total));
                window = *w;
            } else {
                r.status = 416;
                r.body = empty_bytes();
                r.reader.reset();
                headers.emplace_back("Content-Range", "bytes */" + std::to_string(total));
                window = {0, 0};
            }
        }
    }
    headers.emplace_back("Content-Length", std::to_string(window.end - window.first));
    r.headers = std::move(headers);

    // Content-Length is already set, so HEAD reports the size of a full GET although the body is
    // empty and the reader is not called.
    if (method == "HEAD") {
        r.body = empty_bytes();
    } else if (window.end > window.first) {
        if (r.reader) {
            // The limit applies to the window, not the whole resource, so a larger file can still
            // be fetched in ranges that fit.
            if (window.end - window.first > r.reader->limit)
                return ResourceResponse::error(413);
            auto bytes = r.reader->read(window.first, window.end);
            // Content-Length is already fixed, so a reader that returns another number of bytes
            // turns the response into an error.
            if (!bytes || bytes->size() != window.end - window.first)
                return ResourceResponse::error(500);
            r.body = std::make_shared<const std::string>(std::move(*bytes));
        } else if (r.status == 206) {
            r.body =
                std::make_shared<const std::string>(r.body->substr(window.first, window.end - window.first));
        }
    }
    r.reader.reset();
    return r;
}

// Takes the text after the last dot, or the whole path when there is none, and compares it
// case-sensitively: "a.PNG" gets the generic type.
std::string_view mime_for_path(std::string_view path) {
    const auto dot = path.rfind('.');
    const std::string_view ext = dot == std::string_view::npos ? path : path.substr(dot + 1);
    static constexpr std::pair<std::string_view, std::string_view> table[] = {
        {"html", "text/html"},        {"htm", "text/html"},         {"xhtml", "application/xhtml+xml"},
        {"css", "text/css"},          {"js", "text/javascript"},    {"mjs", "text/javascript"},
        {"json", "application/json"}, {"wasm", "application/wasm"}, {"svg", "image/svg+xml"},
        {"png", "image/png"},         {"jpg", "image/jpeg"},        {"jpeg", "image/jpeg"},
        {"gif", "image/gif"},         {"webp", "image/webp"},       {"woff", "font/woff"},
        {"woff2", "font/woff2"},      {"ttf", "font/ttf"},          {"otf", "font/otf"},
    };
    for (const auto &[e, m] : table)
        if (e == ext)
            return m;
    return "application/octet-stream";
}

namespace {
// A first-in, first-out queue served by four detached threads. They hold this object's address for
// good, so a Pool must never be destroyed.
struct Pool {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::function<void()>> jobs;
    Pool() {
        for (int i = 0; i < 4; ++i) {
            std::thread([this] {
                for (;;) {
                    std::function<void()> job;
                    {
                        std::unique_lock lock(mutex);
                        ready.wait(lock, [this] { return !jobs.empty(); });
                        job = std::move(jobs.front());
                        jobs.pop_front();
                    }
                    // Runs outside the lock, so a slow job blocks neither posting nor the other
                    // workers. An exception must not escape a job, since it would end the process.
                    job();
                }
            }).detach();
        }
    }
};
} // namespace

void background(std::function<void()> job) {
    static Pool *pool = new Pool; // workers are never joined
    {
        std::lock_guard lock(pool->mutex);
        pool->jobs.push_back(std::move(job));
    }
    pool->ready.notify_one();
}

namespace {

using zox_process::UniqueFd;

// Opens the path beneath the folder: the kernel refuses any step out of it
// (".." or a symlink, absolute or relative); older kernels fall back to
// resolving the opened file's real path and checking it lies inside.
UniqueFd open_beneath(const std::filesystem::path &root, const std::string &relative) {
    UniqueFd dir(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir)
        return {};
    open_how how{};
    // O_NONBLOCK keeps the open from hanging on a FIFO; folder_handler then refuses whatever is
    // not a regular file.
    how.flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    UniqueFd fd(static_cast<int>(::syscall(SYS_openat2, dir.get(), relative.c_str(), &how, sizeof how)));
    // Saved before dir is closed, since closing may change errno.
    const int err = errno;
    dir.reset();
    // Only a missing system call leads to the fallback; any other failure is final.
    if (fd || err != ENOSYS)
        return fd;
    char real_root[PATH_MAX];
    if (!::realpath(root.c_str(), real_root))
        return {};
    fd.reset(::open((root / relative).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd)
        return {};
    char link[64], real_file[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd.get());
    const ssize_t n = ::readlink(link, real_file, sizeof real_file - 1);
    // The slash ends the root's last name, so /srv/www does not accept /srv/www2/page. The root is
    // compared in resolved form because the /proc link gives a resolved path.
    const std::string prefix = std::string(real_root) + "/";
    if (n <= 0 || !std::string_view(real_file, static_cast<std::size_t>(n)).starts_with(prefix))
        return {};
    return fd;
}

} // namespace

// Opens and measures the file but leaves reading to respond, so a HEAD request or an unsatisfiable
// range reads no content.
Handler folder_handler(std::filesystem::path root) {
    return [root = std::move(root)](const ResourceRequest &request) -> ResourceResponse {
        // The path is decoded once already; it is used as given, never decoded again.
        if (request.path.empty() || request.path.ends_with('/'))
            return ResourceResponse::not_found();
        // Shared so that the reader keeps the descriptor open after this handler returns.
        auto file = std::make_shared<const UniqueFd>(open_beneath(root, request.path));
        if (!*file)
            return ResourceResponse::not_found();
        struct stat st {};
        if (::fstat(file->get(), &st) != 0 || !S_ISREG(st.st_mode))
            return ResourceResponse::not_found();
        ResourceResponse r;
        r.status = 200;
        r.mime = std::string(mime_for_path(request.path));
        r.body = nullptr;
        Reader reader;
        reader.length = static_cast<std::uint64_t>(st.st_size);
        // 256 << 20 is 268435456 bytes, or 256 MiB, for one response.
        reader.limit = 256ull << 20;
        // pread takes an explicit offset and leaves the file position alone, so the loop resumes
        // at start + done after a partial read. Reaching the end of the file early, as when it
        // shrank after fstat, is an error.
        reader.read = [file](std::uint64_t start,
                             std::uint64_t end) -> std::expected<std::string, std::string> {
            std::string out(end - start, '\0');
            std::size_t done = 0;
            while (done < out.size()) {
                const ssize_t n = ::pread(file->get(), out.data() + done, out.size() - done,
                                          static_cast<off_t>(start + done));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    return std::unexpected(std::string(n < 0 ? std::strerror(errno) : "short read"));
                done += static_cast<std::size_t>(n);
            }
            return out;
        };
        r.reader = std::move(reader);
        return r;
    };
}

struct InlineDocument::Store {
    std::shared_mutex mutex;
    std::optional<std::string> token;
    Bytes bytes = std::make_shared<const std::string>();
};

// The handler captures the store and not this object, so it does not depend on the document's
// lifetime. store_ has to be initialised before provider_, whose lambda copies it.
InlineDocument::InlineDocument()
    : store_(std::make_shared<Store>()),
      provider_(ResourceProvider::make([store = store_](const ResourceRequest &req) {
          if (req.path != "document")
              return ResourceResponse::not_found();
          std::shared_lock lock(store->mutex);
          // Both sides are optional: with no token set, only an address without a query matches.
          // The query is compared as written, without percent-decoding.
          if (req.query != store->token)
              return ResourceResponse::error(410);
          ResourceResponse r;
          r.status = 200;
          r.mime = "text/html; charset=utf-8";
          // Only the pointer is copied. set replaces the string and never edits it, so a response
          // under way keeps its old bytes.
          r.body = store->bytes;
          return r;
      })) {}

// Token and bytes change under one exclusive lock, so no request can pair the new token with the
// old document.
void InlineDocument::set(std::optional<std::string> token, std::string bytes) const {
    std::unique_lock lock(store_->mutex);
    store_->token = std::move(token);
    store_->bytes = std::make_shared<const std::string>(std::move(bytes));
}

WireResponse wire(ResourceResponse response) {
    WireResponse w;
    w.status = response.status;
    // A NUL would cut the text short for readers of C strings, so a mime holding one becomes
    // empty, and one in any header drops the whole header text.
    w.mime = response.mime.find('\0') == std::string::npos ? response.mime : std::string();
    for (const auto &[name, value] : response.headers)
        w.headers += name + ": " + value + "\r\n";
    if (w.headers.find('\0') != std::string::npos)
        w.headers.clear();
    w.response = std::move(response);
    return w;
}

bool text_is_utf8(std::string_view text) {
    return valid_utf8(text);
}

} // namespace zox_piece_webview::resources
