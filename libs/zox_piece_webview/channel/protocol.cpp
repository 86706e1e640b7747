#include "zox_piece_webview/channel/protocol.h"
#include "zox_piece_webview/channel/block_text.h"
#include "zox_piece_webview/eval/script_text.h"

#include "zox_process/encoding/base64.h"

#include <limits>

namespace zox_piece_webview::channel {

using nlohmann::json;

namespace {

std::optional<std::uint64_t> packet_id(const json &j) {
    if (j.is_number_unsigned())
        return j.get<std::uint64_t>();
    if (j.is_number_integer()) {
        const auto v = j.get<std::int64_t>();
        if (v < 0)
            return std::nullopt;
        return static_cast<std::uint64_t>(v);
    }
    return std::nullopt;
}

std::string dump(const json &j) {
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

} // namespace

std::optional<Packet> parse_packet(std::string_view text) {
    if (text.size() > kPacketLimit)
        return std::nullopt;
    if (auto block = read_block_call(text))
        return Packet{std::move(*block)};
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return std::nullopt;
    if (j.empty())
        return Packet{EmptyPacket{}};
    const auto id_it = j.find("id");
    const auto kind_it = j.find("kind");
    if (id_it == j.end() || kind_it == j.end() || !kind_it->is_string())
        return std::nullopt;
    const auto id = packet_id(*id_it);
    if (!id)
        return std::nullopt;
    const std::string kind = kind_it->get<std::string>();
    if (kind == "cancel")
        return Packet{CancelPacket{*id}};
    if (kind == "reply") {
        ReplyPacket r{*id, std::nullopt, nullptr};
        if (auto e = j.find("error"); e != j.end() && e->is_string())
            r.error = e->get<std::string>();
        else if (auto v = j.find("value"); v != j.end())
            r.value = *v;
        return Packet{std::move(r)};
    }
    if (kind == "call") {
        const auto m = j.find("method");
        if (m == j.end() || !m->is_string())
            return std::nullopt;
        CallPacket c{*id, m->get<std::string>(), nullptr};
        if (auto v = j.find("value"); v != j.end())
            c.value = *v;
        return Packet{std::move(c)};
    }
    return std::nullopt;
}

std::string encode_call(std::uint64_t id, std::string_view method, const json &value) {
    return dump(json{{"id", id}, {"kind", "call"}, {"method", method}, {"value", value}});
}
std::string encode_reply(std::uint64_t id, const json &value) {
    return dump(json{{"id", id}, {"kind", "reply"}, {"value", value}});
}
std::string encode_error_reply(std::uint64_t id, std::string_view error) {
    return dump(json{{"error", error}, {"id", id}, {"kind", "reply"}});
}
std::string encode_cancel(std::uint64_t id) {
    return dump(json{{"id", id}, {"kind", "cancel"}});
}

std::string reply_text(std::uint64_t id, const std::optional<std::string> &error, const json &value) {
    std::string text = error ? encode_error_reply(id, *error) : encode_reply(id, value);
    if (text.size() > kPacketLimit)
        text = encode_error_reply(id, "TooLarge");
    return text;
}

std::optional<WebChunk> parse_block(const json &value) {
    if (!value.is_object())
        return std::nullopt;
    const auto m = value.find("method"), s = value.find("stream"), o = value.find("offset"),
               e = value.find("end"), d = value.find("data");
    if (m == value.end() || s == value.end() || o == value.end() || e == value.end() || d == value.end() ||
        !m->is_string() || !e->is_boolean() || !d->is_string())
        return std::nullopt;
    const auto stream = packet_id(*s), offset = packet_id(*o);
    if (!stream || !offset)
        return std::nullopt;
    auto bytes = decode_block_data(d->get_ref<const std::string &>());
    if (!bytes || bytes->size() > kBlockSize)
        return std::nullopt;
    if (*offset > std::numeric_limits<std::uint64_t>::max() - bytes->size())
        return std::nullopt;
    const bool end = e->get<bool>();
    if (end != bytes->empty())
        return std::nullopt;
    return WebChunk{m->get<std::string>(), *stream, *offset, std::move(*bytes), end};
}

json block_value(std::string_view method, std::uint64_t stream, std::uint64_t offset, std::string_view data,
                 bool end) {
    return json{{"data", zox_process::base64::encode(data)},
                {"end", end},
                {"method", method},
                {"offset", offset},
                {"stream", stream}};
}

std::optional<DocumentAction> parse_action(const json &v) {
    if (!v.is_object())
        return std::nullopt;
    auto text = [&](const char *k) -> const json * {
        auto it = v.find(k);
        return it != v.end() && it->is_string() ? &*it : nullptr;
    };
    auto number = [&](const char *k) -> const json * {
        auto it = v.find(k);
        return it != v.end() && it->is_number() ? &*it : nullptr;
    };
    const json *id = text("id"), *target = text("target"), *selection = text("selection");
    const json *x = number("x"), *y = number("y");
    const auto t = v.find("truncated");
    if (!id || !target || !selection || !x || !y || t == v.end() || !t->is_boolean())
        return std::nullopt;
    return DocumentAction{id->get<std::string>(), target->get<std::string>(),    x->get<double>(),
                          y->get<double>(),       selection->get<std::string>(), t->get<bool>()};
}

const DocumentCommand *choose_command(const std::vector<DocumentCommand> &menu,
                                      const DocumentAction &action) {
    for (const DocumentCommand &c : menu)
        if (c.id == action.id && (!c.target || *c.target == action.target))
            return &c;
    return nullptr;
}

std::string menu_json(const std::vector<DocumentCommand> &menu) {
    json list = json::array();
    for (const DocumentCommand &c : menu) {
        json o{{"id", c.id}, {"label", c.label}};
        if (c.target)
            o["target"] = *c.target;
        list.push_back(std::move(o));
    }
    return dump(list);
}

std::string guarded(std::string_view prefix, std::string_view expression) {
    std::string out = "(/*zox-channel*/(function(){const prefix=";
    out += js_string_literal(prefix);
    out += ",href=this.location.href;for(let i=0;i<prefix.length;i++)if(href[i]!==prefix[i])return "
           "'1\\u001fnull';return ";
    out += wrap_expression(expression);
    // The opening parenthesis before the marker needs its partner, else every
    // guarded text is a syntax error.
    out += ";})())";
    return out;
}

std::string pull_text(std::uint64_t generation, const std::optional<std::string> &packet) {
    return "window.zoxChannel.exchange(" + std::to_string(generation) + "," +
           (packet ? js_string_literal(*packet) : std::string("null")) + ")";
}

std::string injection_text(std::uint64_t generation, std::string_view menu) {
    std::string out(page_script());
    out +=
        "(" + std::to_string(generation) + "," + std::string(menu) + ",'" + std::string(kSignalName) + "')";
    return out;
}

std::string_view page_script() {
    // The page side: queues packets and signals; the native side pulls through exchange().
    static constexpr std::string_view script = R"JS(((generation, menu, name) => {
  let wake = null;
  if (typeof window.__zoxChannelWake === 'function') wake = window.__zoxChannelWake;
  else if (typeof window.zoxMessage === 'function') wake = () => window.zoxMessage(name, '');
  if (!wake || typeof AbortController !== 'function' || typeof TextDecoder !== 'function') return false;
  if (window.zoxChannel && typeof window.zoxChannel.close === 'function') { try { window.zoxChannel.close(); } catch (e) {} }
  const limit = 65536, capacity = 16, block = 24576;
  const out = [], pending = new Map(), running = new Map();
  let serial = 0, closed = false, signalled = false;
  const utf8 = new TextEncoder(), latin1 = new TextDecoder('latin1');
  // Base64 by table: atob and btoa go through a string of a character a byte,
  // several times the work for a block.
  const alphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
  const digits = new Uint8Array(64), values = new Uint8Array(128).fill(255);
  for (let i = 0; i < 64; i++) { digits[i] = alphabet.charCodeAt(i); values[digits[i]] = i; }
  const signal = () => {
    if (signalled) return;
    signalled = true;
    // An exchange may take the packet before the wake goes out: then it stays home.
    queueMicrotask(() => { if (closed) return; if (!out.length) { signalled = false; return; } try { wake(); } catch (e) { close(); } });
  };
  // A text of ASCII alone has a byte a character; only others are encoded to be measured.
  const ascii = /^[\x00-\x7f]*$/;
  const encode = (packet) => {
    const t = JSON.stringify(packet);
    if ((t.length > limit || !ascii.test(t)) && utf8.encode(t).length > limit) throw new Error('TooLarge');
    return t;
  };
  const enqueue = (text) => {
    if (closed) throw new Error('Disconnected');
    if (out.length >= capacity * 3) throw new Error('Busy');
    out.push(text); signal();
  };
  const cancel = (id, reason) => {
    const p = pending.get(id); if (!p) return;
    pending.delete(id); clearTimeout(p.timer);
    const at = out.indexOf(p.text);
    if (at >= 0) out.splice(at, 1);
    else { try { enqueue(encode({kind: 'cancel', id})); } catch (e) { close(); } }
    p.reject(new Error(reason));
  };
  // The answer comes to done(error, value) inside the exchange that carries it.
  const call = (method, value, options, done) => {
    options = options || {};
    if (closed) { done(new Error('Disconnected')); return; }
    if (pending.size >= capacity) { done(new Error('Busy')); return; }
    if (options.signal && options.signal.aborted) { done(new Error('Cancelled')); return; }
    const id = ++serial;
    let text;
    try { text = encode({kind: 'call', id, method, value: value === undefined ? null : value}); enqueue(text); }
    catch (e) { done(e); return; }
    const timer = setTimeout(() => cancel(id, 'Timeout'), options.timeout || 15000);
    pending.set(id, {resolve: (v) => done(null, v), reject: done, timer, text});
    if (options.signal) options.signal.addEventListener('abort', () => cancel(id, 'Cancelled'), {once: true});
  };
  const request = (method, value, options) =>
    new Promise((resolve, reject) => call(method, value, options, (e, v) => { if (e) reject(e); else resolve(v); }));
  const b64 = (bytes) => {
    const n = bytes.length, out = new Uint8Array(Math.ceil(n / 3) * 4);
    let o = 0, i = 0;
    for (; i + 2 < n; i += 3) {
      const v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
      out[o++] = digits[v >> 18]; out[o++] = digits[(v >> 12) & 63]; out[o++] = digits[(v >> 6) & 63]; out[o++] = digits[v & 63];
    }
    if (i < n) {
      const two = i + 1 < n, v = (bytes[i] << 16) | (two ? bytes[i + 1] << 8 : 0);
      out[o++] = digits[v >> 18]; out[o++] = digits[(v >> 12) & 63]; out[o++] = two ? digits[(v >> 6) & 63] : 61; out[o++] = 61;
    }
    return latin1.decode(out); // ASCII alone: the same text under any single-byte decoder
  };
  // Strict, as the native side writes it: a length of fours, the alphabet, '=' only as the last one or two.
  const unb64 = (text) => {
    const n = text.length;
    if (n % 4) throw new Error('Invalid');
    const pad = n && text.charCodeAt(n - 1) === 61 ? (text.charCodeAt(n - 2) === 61 ? 2 : 1) : 0;
    const out = new Uint8Array(n / 4 * 3 - pad), whole = pad ? n - 4 : n;
    let o = 0, wide = 0, bad = 0;
    const value = (at) => { const c = text.charCodeAt(at); wide |= c; return values[c & 127]; };
    for (let i = 0; i < whole; i += 4) {
      const a = value(i), b = value(i + 1), c = value(i + 2), d = value(i + 3);
      bad |= a | b | c | d;
      const v = (a << 18) | (b << 12) | (c << 6) | d;
      out[o++] = v >> 16; out[o++] = (v >> 8) & 255; out[o++] = v & 255;
    }
    if (pad) {
      const a = value(whole), b = value(whole + 1), c = pad === 1 ? value(whole + 2) : 0;
      bad |= a | b | c;
      const v = (a << 18) | (b << 12) | (c << 6);
      out[o++] = v >> 16;
      if (pad === 1) out[o++] = (v >> 8) & 255;
    }
    if (bad > 63 || wide > 127) throw new Error('Invalid');
    return out;
  };
  const sendStream = async (method, source, options) => {
    const stream = ++serial; let offset = 0;
    // Each block leaves from the acknowledgement of the one before, so the
    // exchange that brings the acknowledgement takes the next block back.
    const blocks = (slice) => new Promise((resolve, reject) => {
      const next = () => {
        if (offset - start >= slice.length) { resolve(); return; }
        const part = slice.subarray(offset - start, offset - start + block);
        call('$bytes', {method, stream, offset, end: false, data: b64(part)}, options, (e) => {
          if (e) { reject(e); return; }
          offset += part.length; next();
        });
      };
      const start = offset;
      next();
    });
    for await (const slice of source) {
      if (!(slice instanceof Uint8Array)) throw new TypeError('Uint8Array');
      await blocks(slice);
    }
    await request('$bytes', {method, stream, offset, end: true, data: ''}, options);
  };
  const sendBytes = (method, bytes, options) => sendStream(method, [bytes], options);
  const reply = (id, packet) => {
    if (closed || !running.has(id)) return;
    running.delete(id);
    let text;
    try { text = encode(packet); } catch (e) { text = JSON.stringify({kind: 'reply', id, error: 'TooLarge'}); }
    try { enqueue(text); } catch (e) {}
  };
  const receive = (packet) => {
    if (packet.kind === 'reply') {
      const p = pending.get(packet.id); if (!p) return;
      pending.delete(packet.id); clearTimeout(p.timer);
      if (packet.error === null || packet.error === undefined) p.resolve(packet.value); else p.reject(new Error(String(packet.error)));
    } else if (packet.kind === 'cancel') {
      const r = running.get(packet.id); if (r) { running.delete(packet.id); r.abort(); }
    } else if (packet.kind === 'call') {
      const id = packet.id;
      if (running.size >= capacity) { try { enqueue(encode({kind: 'reply', id, error: 'Busy'})); } catch (e) {} return; }
      const ctl = new AbortController(); running.set(id, ctl);
      const answer = () => reply(id, {kind: 'reply', id, value: null});
      const fail = (e) => reply(id, {kind: 'reply', id, error: (e && e.message) || String(e)});
      if (packet.method === '$bytes') {
        // A block taken at once is acknowledged in the exchange that brought it:
        // a stream costs one evaluation a block.
        let taken;
        try {
          const v = packet.value || {};
          if (typeof channel.onbytes !== 'function') throw new Error('Unhandled');
          taken = channel.onbytes(v.method, unb64(v.data || ''), {stream: v.stream, offset: v.offset, end: !!v.end}, ctl.signal);
        } catch (e) { fail(e); return; }
        if (taken && typeof taken.then === 'function') Promise.resolve(taken).then(answer, fail); else answer();
        return;
      }
      queueMicrotask(async () => {
        try {
          if (typeof channel.onrequest !== 'function') throw new Error('Unhandled');
          const value = await channel.onrequest(packet.method, packet.value, ctl.signal);
          reply(id, {kind: 'reply', id, value: value === undefined ? null : value});
        } catch (e) { fail(e); }
      });
    }
  };
  const exchange = (epoch, text) => {
    if (closed || epoch !== generation) return null;
    signalled = false;
    if (text) receive(JSON.parse(text));
    const next = out.shift();
    if (out.length) signal();
    return next === undefined ? {} : JSON.parse(next);
  };
  let menuEl = null;
  const dismiss = () => { if (menuEl) { menuEl.remove(); menuEl = null; } };
  const openMenu = (x, y, origin) => {
    dismiss();
    const holder = origin && origin.closest ? origin.closest('[data-zox-menu]') : null;
    const key = holder ? holder.getAttribute('data-zox-menu') : '';
    const items = menu.filter((c) => c.target === undefined || c.target === null || c.target === key);
    if (!items.length) return false;
    const field = document.activeElement;
    let selection = '';
    if (field && typeof field.selectionStart === 'number' && typeof field.value === 'string') selection = field.value.slice(field.selectionStart, field.selectionEnd);
    else selection = String(document.getSelection() || '');
    let cut = selection.length > 4096 ? 4096 : selection.length;
    if (cut === 4096 && selection.charCodeAt(4095) >= 0xd800 && selection.charCodeAt(4095) <= 0xdbff) cut = 4095;
    const truncated = cut < selection.length; selection = selection.slice(0, cut);
    menuEl = document.createElement('div'); menuEl.setAttribute('role', 'menu');
    menuEl.style.position = 'fixed'; menuEl.style.zIndex = '2147483647';
    menuEl.style.left = Math.max(0, Math.min(x, innerWidth - 160)) + 'px'; menuEl.style.top = Math.max(0, Math.min(y, innerHeight - 24 * items.length)) + 'px';
    for (const c of items) {
      const b = document.createElement('button'); b.setAttribute('role', 'menuitem'); b.textContent = c.label;
      b.addEventListener('click', () => { dismiss(); request('$menu', {target: key, x, y, selection, truncated, id: c.id}).catch(() => {}); });
      menuEl.appendChild(b);
    }
    document.body.appendChild(menuEl);
    menuEl.firstChild.focus();
    return true;
  };
  const onContext = (e) => { if (openMenu(e.clientX, e.clientY, e.target)) e.preventDefault(); };
  const onKey = (e) => {
    if (e.key === 'ContextMenu' || (e.shiftKey && e.key === 'F10')) {
      const el = document.activeElement || document.body; const r = el.getBoundingClientRect();
      if (openMenu(r.left, r.bottom, el)) e.preventDefault();
    } else if (menuEl && (e.key === 'Escape' || e.key === 'Tab')) dismiss();
  };
  const onDown = (e) => { if (menuEl && !menuEl.contains(e.target)) dismiss(); };
  const close = () => {
    if (closed) return;
    closed = true; dismiss();
    queueMicrotask(() => { try { wake(); } catch (e) {} });
    for (const [, p] of pending) { clearTimeout(p.timer); p.reject(new Error('Disconnected')); }
    pending.clear();
    for (const [, r] of running) r.abort();
    running.clear(); out.length = 0;
    removeEventListener('pagehide', close);
    if (menu.length) { document.removeEventListener('contextmenu', onContext); document.removeEventListener('keydown', onKey); document.removeEventListener('pointerdown', onDown, true); }
  };
  const channel = {
    get generation() { return generation; },
    request, sendBytes, sendStream, onrequest: null, onbytes: null, close,
    get closed() { return closed; },
    exchange,
  };
  window.zoxChannel = channel;
  addEventListener('pagehide', close);
  if (menu.length) { document.addEventListener('contextmenu', onContext); document.addEventListener('keydown', onKey); document.addEventListener('pointerdown', onDown, true); }
  dispatchEvent(new CustomEvent('zoxchannelready', {detail: channel}));
  return true;
}))JS";
    return script;
}

} // namespace zox_piece_webview::channel
