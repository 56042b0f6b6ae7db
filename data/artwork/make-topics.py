#!/usr/bin/env python3
"""Writes the sample item topics CAT1.RTF to CAT4.RTF into data/Resources.

Each topic opens with its title paragraph (and, for the descriptions, a
subtitle) marked \\keepn, so the title stays in the non-scrolling region of
its pane. The details end with jumps (hot text with a double underline, then
the context string jumped to as hidden text) to the other item's page and to
the home page, so that a reader gets around the sample title by clicks. The
files are Windows-1252 RTF with CR LF line ends."""
import os

HEADER = (r"{\rtf1\ansi\ansicpg1252\deff0\deflang1033"
          r"{\fonttbl{\f0\fswiss\fcharset0 Arial;}{\f1\froman\fcharset0 Times New Roman;}}" "\n"
          r"{\colortbl ;\red128\green0\blue0;\red89\green89\blue89;\red0\green0\blue0;}" "\n"
          r"\viewkind4\uc1" "\n")


def description(title, subtitle, paragraphs):
    lines = [r"\pard\keepn\sb60\sa40\cf1\b\f0\fs32 " + title + r"\par",
             r"\pard\keepn\sa160\cf2\b0\i\f0\fs20 " + subtitle + r"\par",
             r"\pard\sa120\cf3\i0\f1\fs24 " + paragraphs[0] + r"\par"]
    lines += [r"\pard\sa120 " + p + r"\par" for p in paragraphs[1:]]
    return lines


def jump(text, context):
    return r"{\uldb " + text + r"}{\v " + context + "}"


def details(title, rows, note, see_also):
    lines = [r"\pard\keepn\sb60\sa160\cf1\b\f0\fs28 " + title + r"\par"]
    first = True
    for label, value in rows:
        lead = r"\pard\tx2160\sa60\cf3\b0\f1\fs22" if first else ""
        lines.append(lead + r"{\b " + label + r":}\tab " + value + r"\par")
        first = False
    lines.append(r"\pard\sb120\sa60\i " + note + r"\i0\par")
    lines.append(r"\pard\sb160\sa60\f0\fs20 See also: " + jump(*see_also) + r"    " +
                 jump("Back to the catalog cover", "homepage") + r"\par")
    return lines


TOPICS = {
    "CAT1.RTF": description(
        "Tidewater Tea Kettle", r"Kitchen \bullet  Order number TK-2150",
        [r"Our enamelled steel kettle holds 2\'bd litres and sings as soon as the water boils. "
         r"The wide base heats quickly on gas, electric and induction hobs, and the beech-wood "
         r"handle stays cool in the hand.",
         r"Choose from three glazes: harbour blue, sea-foam green or caf\'e9 cream. Each kettle "
         r"is finished by hand, so no two are quite alike."]),
    "CAT2.RTF": details(
        "Kettle Details",
        [("Order number", "TK-2150"), ("Capacity", r"2\'bd litres"), ("Weight", "1.2 kg"),
         ("Hobs", "gas, electric, induction"), ("Price", "$39.95")],
        r"Delivered within five working days. If it is not the right kettle for your kitchen, "
        r"send it back within 30 days for a full refund \'96 no questions asked.",
        ("Meadow Wool Blanket", "Item2")),
    "CAT3.RTF": description(
        "Meadow Wool Blanket", r"Living room \bullet  Order number BL-3020",
        [r"Woven from soft lambswool at a small mill in the hills, our blanket is warm without "
         r"being heavy. Its plaid of moss green, heather and oat suits a sofa as well as a bed.",
         r"The edges are finished with a hand-knotted fringe, and the blanket comes folded in a "
         r"linen bag that keeps it fresh between winters."]),
    "CAT4.RTF": details(
        "Blanket Details",
        [("Order number", "BL-3020"), ("Size", r"150 \'d7 200 cm"), ("Material", "100% lambswool"),
         ("Care", "hand wash cold; dry flat"), ("Price", "$89.00")],
        r"Delivered within five working days in its linen bag. Returns are free within 30 days.",
        ("Tidewater Tea Kettle", "Item1")),
}


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources")
    for name, lines in TOPICS.items():
        text = HEADER + "\n".join(lines) + "\n}\n"
        with open(os.path.join(out, name), "wb") as f:
            f.write(text.replace("\n", "\r\n").encode("cp1252"))


if __name__ == "__main__":
    main()
