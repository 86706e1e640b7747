"""What is on the X screen: a grab of the root window through Xlib (ctypes),
PNG files written and read with zlib, and the ink of text in a region, which
is how native menus are found without reading their text."""

import ctypes
import ctypes.util
import os
import struct
import zlib


class Image:
    """RGB pixels, row by row: data[(y * width + x) * 3 : ... + 3]."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def crop(self, x, y, w, h):
        x, y = max(0, x), max(0, y)
        w, h = min(w, self.width - x), min(h, self.height - y)
        rows = bytearray()
        for r in range(y, y + h):
            start = (r * self.width + x) * 3
            rows += self.data[start:start + w * 3]
        return Image(w, h, bytes(rows))

    def png(self):
        raw = bytearray()
        stride = self.width * 3
        for r in range(self.height):
            raw.append(0)
            raw += self.data[r * stride:(r + 1) * stride]

        def chunk(kind, body):
            return (struct.pack('>I', len(body)) + kind + body
                    + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff))
        header = struct.pack('>IIBBBBB', self.width, self.height, 8, 2, 0, 0, 0)
        return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header)
                + chunk(b'IDAT', zlib.compress(bytes(raw), 6)) + chunk(b'IEND', b''))

    def save(self, path):
        with open(path, 'wb') as f:
            f.write(self.png())


def read_png(blob):
    """8-bit RGB or RGBA, not interlaced: what the automation server writes."""
    if blob[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError('not a PNG')
    at, idat, width = 8, bytearray(), 0
    while at < len(blob):
        (length,), kind = struct.unpack('>I', blob[at:at + 4]), blob[at + 4:at + 8]
        body = blob[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b'IHDR':
            width, height, depth, color, _, _, interlace = struct.unpack('>IIBBBBB', body)
            if depth != 8 or color not in (2, 6) or interlace:
                raise ValueError('unsupported PNG form')
            channels = 3 if color == 2 else 4
        elif kind == b'IDAT':
            idat += body
    raw = zlib.decompress(bytes(idat))
    stride = width * channels
    out, prev = bytearray(), bytearray(stride)
    for r in range(height):
        f, line = raw[r * (stride + 1)], bytearray(raw[r * (stride + 1) + 1:(r + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        if channels == 3:
            out += line
        else:
            for i in range(0, stride, 4):
                out += line[i:i + 3]
    return Image(width, height, bytes(out))


class _XImage(ctypes.Structure):
    _fields_ = [('width', ctypes.c_int), ('height', ctypes.c_int), ('xoffset', ctypes.c_int),
                ('format', ctypes.c_int), ('data', ctypes.POINTER(ctypes.c_ubyte)),
                ('byte_order', ctypes.c_int), ('bitmap_unit', ctypes.c_int),
                ('bitmap_bit_order', ctypes.c_int), ('bitmap_pad', ctypes.c_int),
                ('depth', ctypes.c_int), ('bytes_per_line', ctypes.c_int),
                ('bits_per_pixel', ctypes.c_int), ('red_mask', ctypes.c_ulong),
                ('green_mask', ctypes.c_ulong), ('blue_mask', ctypes.c_ulong)]


_x11 = None


def _xlib():
    global _x11
    if _x11 is None:
        name = ctypes.util.find_library('X11') or 'libX11.so.6'
        lib = ctypes.CDLL(name)
        lib.XOpenDisplay.restype = ctypes.c_void_p
        lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        lib.XDefaultRootWindow.restype = ctypes.c_ulong
        lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        lib.XGetImage.restype = ctypes.POINTER(_XImage)
        lib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                  ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        lib.XDestroyImage = None  # a macro in Xlib; the image is freed through XFree below
        lib.XFree.argtypes = [ctypes.c_void_p]
        lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        _x11 = lib
    return _x11


def grab(x=0, y=0, width=None, height=None):
    """The screen as the user sees it (popups and dialogs included)."""
    lib = _xlib()
    display = lib.XOpenDisplay(os.environ.get('DISPLAY', '').encode() or None)
    if not display:
        raise RuntimeError('no X display')
    try:
        root = lib.XDefaultRootWindow(display)
        if width is None or height is None:
            geometry = _root_size(lib, display, root)
            width = geometry[0] - x if width is None else width
            height = geometry[1] - y if height is None else height
        lib.XSync(display, 0)
        image = lib.XGetImage(display, root, x, y, width, height, 0xffffffff, 2)  # ZPixmap
        if not image:
            raise RuntimeError('XGetImage failed')
        img = image.contents
        if img.bits_per_pixel != 32:
            raise RuntimeError('screen depth %d is not handled' % img.bits_per_pixel)
        raw = ctypes.string_at(img.data, img.bytes_per_line * img.height)
        out = bytearray(width * height * 3)
        for r in range(height):
            row = raw[r * img.bytes_per_line:r * img.bytes_per_line + width * 4]
            out[r * width * 3:(r + 1) * width * 3:3] = row[2::4]
            out[r * width * 3 + 1:(r + 1) * width * 3:3] = row[1::4]
            out[r * width * 3 + 2:(r + 1) * width * 3:3] = row[0::4]
        lib.XFree(img.data)
        lib.XFree(image)
        return Image(width, height, bytes(out))
    finally:
        lib.XCloseDisplay(display)


def _root_size(lib, display, root):
    lib.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong)] + \
        [ctypes.POINTER(ctypes.c_int)] * 2 + [ctypes.POINTER(ctypes.c_uint)] * 4
    r, x, y = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
    w, h, b, d = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
    lib.XGetGeometry(display, root, ctypes.byref(r), ctypes.byref(x), ctypes.byref(y),
                     ctypes.byref(w), ctypes.byref(h), ctypes.byref(b), ctypes.byref(d))
    return w.value, h.value


def _distance(a, b):
    return max(abs(a[0] - b[0]), abs(a[1] - b[1]), abs(a[2] - b[2]))


def background(image):
    """The most common colour: a panel's fill."""
    counts = {}
    step = max(1, (image.width * image.height) // 20000)
    for i in range(0, image.width * image.height, step):
        px = image.data[i * 3:i * 3 + 3]
        counts[px] = counts.get(px, 0) + 1
    return tuple(max(counts, key=counts.get))


def ink_mask(image, fill=None, threshold=60):
    fill = fill or background(image)
    return [[_distance(image.pixel(x, y), fill) > threshold for x in range(image.width)]
            for y in range(image.height)]


def runs(flags, gap):
    """Index ranges [start, end) of True runs, joining runs closer than gap."""
    out = []
    for i, on in enumerate(flags):
        if not on:
            continue
        if out and i - out[-1][1] < gap:
            out[-1][1] = i + 1
        else:
            out.append([i, i + 1])
    return [tuple(r) for r in out]


def text_rows(image, fill=None, threshold=60, gap=3):
    """Rows of ink (lines of text), each as (top, bottom, [(left, right) word groups])."""
    mask = ink_mask(image, fill, threshold)
    rows = runs([any(line) for line in mask], gap)
    out = []
    for top, bottom in rows:
        columns = [any(mask[y][x] for y in range(top, bottom)) for x in range(image.width)]
        out.append((top, bottom, runs(columns, 12)))
    return out


class _XWindowAttributes(ctypes.Structure):
    _fields_ = [('x', ctypes.c_int), ('y', ctypes.c_int), ('width', ctypes.c_int), ('height', ctypes.c_int),
                ('border_width', ctypes.c_int), ('depth', ctypes.c_int), ('visual', ctypes.c_void_p),
                ('root', ctypes.c_ulong), ('class_', ctypes.c_int), ('bit_gravity', ctypes.c_int),
                ('win_gravity', ctypes.c_int), ('backing_store', ctypes.c_int),
                ('backing_planes', ctypes.c_ulong), ('backing_pixel', ctypes.c_ulong),
                ('save_under', ctypes.c_int), ('colormap', ctypes.c_ulong),
                ('map_installed', ctypes.c_int), ('map_state', ctypes.c_int),
                ('all_event_masks', ctypes.c_long), ('your_event_mask', ctypes.c_long),
                ('do_not_propagate_mask', ctypes.c_long), ('override_redirect', ctypes.c_int),
                ('screen', ctypes.c_void_p)]


def popups():
    """Mapped override-redirect children of the root, as (x, y, width, height):
    GTK's popovers and popup menus on X11."""
    lib = _xlib()
    lib.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                               ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                               ctypes.POINTER(ctypes.c_uint)]
    lib.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_XWindowAttributes)]
    display = lib.XOpenDisplay(os.environ.get('DISPLAY', '').encode() or None)
    if not display:
        raise RuntimeError('no X display')
    try:
        root = lib.XDefaultRootWindow(display)
        r, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not lib.XQueryTree(display, root, ctypes.byref(r), ctypes.byref(parent), ctypes.byref(children),
                              ctypes.byref(count)):
            return []
        out = []
        for i in range(count.value):
            a = _XWindowAttributes()
            if lib.XGetWindowAttributes(display, children[i], ctypes.byref(a)) and a.map_state == 2 \
                    and a.override_redirect and a.width > 8 and a.height > 8:
                out.append((a.x, a.y, a.width, a.height))
        if children:
            lib.XFree(children)
        return out
    finally:
        lib.XCloseDisplay(display)


def interior(image, share=0.5):
    """The box (x, y, w, h) of a panel inside its frame: the outer rows and
    columns where the fill colour is not the most common are left out (the
    black frame of a popover on a server without compositing, rounded corners)."""
    fill = background(image)

    def filled(pixels):
        return sum(1 for p in pixels if _distance(p, fill) <= 24) / max(1, len(pixels))
    w, h = image.width, image.height
    rows = [filled([image.pixel(x, y) for x in range(0, w, 2)]) >= share for y in range(h)]
    cols = [filled([image.pixel(x, y) for y in range(0, h, 2)]) >= share for x in range(w)]
    if True not in rows or True not in cols:
        return 0, 0, w, h
    top, bottom = rows.index(True), h - rows[::-1].index(True)
    left, right = cols.index(True), w - cols[::-1].index(True)
    return left, top, right - left, bottom - top


def contrast(image, fill):
    """How far the darkest (most distant) pixel is from the fill: text drawn
    greyed out (a disabled item) is nearer."""
    best = 0
    for i in range(0, len(image.data), 3):
        best = max(best, _distance(image.data[i:i + 3], fill))
    return best


def ink_of(image, left, right, fill, threshold=60):
    """The ink of a column range of a row image, trimmed to its rows: a
    tuple of row strings that two equal texts drawn alike share."""
    part = image.crop(left, 0, right - left, image.height)
    mask = ink_mask(part, fill, threshold)
    lines = [''.join('#' if on else '.' for on in row) for row in mask]
    while lines and '#' not in lines[0]:
        lines.pop(0)
    while lines and '#' not in lines[-1]:
        lines.pop()
    return tuple(lines)


def alike(a, b, share=0.99):
    """Whether two inks are the same drawing (anti-aliasing on another
    background may move a few edge pixels; texts one glyph apart differ by
    several percent)."""
    if not a or not b or abs(len(a) - len(b)) > 1 or abs(len(a[0]) - len(b[0])) > 1:
        return False
    same = total = 0
    for ra, rb in zip(a, b):
        for ca, cb in zip(ra, rb):
            total += 1
            same += ca == cb
    return total > 0 and same / total >= share


_mapper = None


def map_characters(text):
    """Gives each character of text outside the keyboard map a key of its own on
    a free keycode, as a keyboard layout with those letters has. Typing then
    presses that key: xdotool's own remapping of a key for each character races
    the toolkit's reading of the new map, and the character is lost."""
    lib = _xlib()
    lib.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
    lib.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
    lib.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int, ctypes.POINTER(ctypes.c_int)]
    lib.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                           ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
    lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    global _mapper
    # The connection stays open: the X server resets its keyboard map when its
    # last client goes.
    if _mapper is None:
        _mapper = lib.XOpenDisplay(os.environ.get('DISPLAY', '').encode() or None)
        if not _mapper:
            raise RuntimeError('no X display')
    display = _mapper
    low, high = ctypes.c_int(), ctypes.c_int()
    lib.XDisplayKeycodes(display, ctypes.byref(low), ctypes.byref(high))
    count = high.value - low.value + 1
    per = ctypes.c_int()
    syms = lib.XGetKeyboardMapping(display, low.value, count, ctypes.byref(per))
    table = [syms[i] for i in range(count * per.value)]
    lib.XFree(syms)
    present = set(table)
    # Keycode 8 is left alone, as X keyboards leave it.
    free = [low.value + k for k in range(count)
            if low.value + k > 8 and not any(table[k * per.value:(k + 1) * per.value])]
    for ch in dict.fromkeys(text):
        cp = ord(ch)
        if cp < 0x80:
            continue
        keysym = cp if cp < 0x100 else 0x01000000 | cp
        if keysym in present:
            continue
        if not free:
            raise RuntimeError('no free keycode for %r' % ch)
        code = free.pop(0)
        # A key with the character on its plain and shifted levels.
        lib.XChangeKeyboardMapping(display, code, 2, (ctypes.c_ulong * 2)(keysym, keysym), 1)
        present.add(keysym)
    lib.XSync(display, 0)
