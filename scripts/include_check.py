#!/usr/bin/env python3
"""Each library includes only what its README's "May include" names.

For every libs/*/README.md and platform/*/README.md, the library's own
sources (its tests aside: they also take the fixtures their test program
links) may include the library itself and the project folders the
paragraph names in backticks (`zox_core/`, `platform/foundation/`). A
sentence "`entry/` alone may also include ..." names what only the files
of that sub-folder may add. Includes of anything outside the project
(ICU, nlohmann_json, GTK) are not looked at.

Run as: scripts/include_check.py <source root> (the CTest test zox_include_rules)
"""
import pathlib
import re
import sys

PROJECT = re.compile(r'^\s*#\s*include\s*["<]((?:zox[a-z_]*|platform/[a-z_]+)/[^">]*)[">]')
TOKEN = re.compile(r'`([a-z_]+(?:/[a-z_]+)*/)`')
ALONE = re.compile(r'`([a-z_]+/)`\s+alone\s+may\s+also\s+include')


def rule_of(readme):
    """(everywhere, {sub-folder: extra}) or None when the README states no rule."""
    text = readme.read_text(encoding='utf-8')
    start = text.find('May include:')
    if start < 0:
        return None
    paragraph = text[start:].split('\n\n', 1)[0]
    alone = ALONE.search(paragraph)
    head = paragraph[:alone.start()] if alone else paragraph
    everywhere = set(TOKEN.findall(head))
    extra = {}
    if alone:
        extra[alone.group(1)] = set(TOKEN.findall(paragraph[alone.end():]))
    return everywhere, extra


def main(root):
    root = pathlib.Path(root)
    readmes = sorted(root.glob('libs/*/README.md')) + sorted(root.glob('platform/*/README.md'))
    if not readmes:
        print(f'no library READMEs under {root}', file=sys.stderr)
        return 1
    faults, unruled, checked = [], [], 0
    for readme in readmes:
        folder = readme.parent
        own = f'{folder.relative_to(root / "libs")}/' if folder.parent.name == 'libs' else \
            f'platform/{folder.name}/'
        rule = rule_of(readme)
        if rule is None:
            unruled.append(str(readme.relative_to(root)))
            continue
        everywhere, extra = rule
        for source in sorted(folder.rglob('*')):
            if source.suffix not in ('.h', '.cpp', '.in') or not source.is_file():
                continue
            inside = source.relative_to(folder).as_posix()
            if inside.startswith('tests/'):
                continue
            checked += 1
            allowed = {own} | everywhere
            for sub, more in extra.items():
                if inside.startswith(sub):
                    allowed |= more
            for number, line in enumerate(source.read_text(encoding='utf-8', errors='replace').splitlines(), 1):
                match = PROJECT.match(line)
                if match and not any(match.group(1).startswith(prefix) for prefix in allowed):
                    faults.append(f'{source.relative_to(root)}:{number}: {match.group(1)}')
    if faults:
        print('includes that the library README does not allow:', *faults, sep='\n  ', file=sys.stderr)
        return 1
    note = f'; no rule stated in {", ".join(unruled)}' if unruled else ''
    print(f'{checked} files of {len(readmes) - len(unruled)} libraries include only what their README allows{note}')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else '.'))
