#!/usr/bin/env python3
"""Writes the one-page user guide "Getting Started with Tandu" as a PDF 1.4 file with the
standard Helvetica fonts and an exact cross-reference table. Usage: make_guide_pdf.py OUTPUT.pdf"""
import os
import sys

TITLE = "Getting Started with Tandu"
PARAGRAPHS = [
    "Tandu keeps a folder on your computer in step with your cloud storage. Everything you put "
    "in the Tandu folder is uploaded, and changes made on your other devices appear here.",
    "1. Open the Tandu folder from the tray icon or from the shortcut on your desktop.",
    "2. Copy or save files into it. The tray icon turns blue while Tandu is syncing and green "
    "when all files are up to date.",
    "3. A red icon means that a file could not be synced. Click the icon to see which one and why.",
    "4. An orange icon means that a new version of Tandu is being installed.",
    "To share a file, right-click it in the Tandu folder and choose Share. To stop Tandu, "
    "right-click the tray icon and choose Quit. Tandu starts again when you log on.",
]
PAGE_WIDTH, PAGE_HEIGHT = 595, 842  # A4 in points
MARGIN = 72
BODY_SIZE, LEADING, CHARS_PER_LINE = 11, 16, 88


def pdf_text(text):
    """A PDF literal string (Latin-1 text only)."""
    return "(" + text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)") + ")"


def wrap(paragraph):
    lines, line = [], ""
    for word in paragraph.split():
        if line and len(line) + 1 + len(word) > CHARS_PER_LINE:
            lines.append(line)
            line = word
        else:
            line = (line + " " + word).strip()
    return lines + [line]


def page_content():
    ops = ["BT", "/F2 20 Tf", "%d %d Td" % (MARGIN, PAGE_HEIGHT - MARGIN), pdf_text(TITLE) + " Tj",
           "/F1 %d Tf" % BODY_SIZE, "%d TL" % LEADING, "0 -14 Td"]
    for paragraph in PARAGRAPHS:
        ops.append("T*")  # blank line between paragraphs
        ops += [pdf_text(line) + " '" for line in wrap(paragraph)]
    ops.append("ET")
    return "\n".join(ops).encode("latin-1")


def objects():
    content = page_content()
    return [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %d %d] /Contents 4 0 R "
        b"/Resources << /Font << /F1 5 0 R /F2 6 0 R >> >> >>" % (PAGE_WIDTH, PAGE_HEIGHT),
        b"<< /Length %d >>\nstream\n" % len(content) + content + b"\nendstream",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>",
        b"<< /Title " + pdf_text(TITLE).encode("latin-1") + b" /Author (Tandu) >>",
    ]


def pdf_file():
    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for number, body in enumerate(objects(), start=1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n" % (len(offsets) + 1)
    out += b"0000000000 65535 f \n"
    out += b"".join(b"%010d 00000 n \n" % offset for offset in offsets)
    out += b"trailer\n<< /Size %d /Root 1 0 R /Info 7 0 R >>\n" % (len(offsets) + 1)
    out += b"startxref\n%d\n%%%%EOF\n" % xref
    return bytes(out)


def main(path):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "wb") as f:
        f.write(pdf_file())


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_guide_pdf.py OUTPUT.pdf")
    main(sys.argv[1])
