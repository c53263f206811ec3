"""Merges a numbered question file and answer file into the page that Vexa
writes for its default form (no attributes), read and written a line at a time.

    python3 merge.py COUNT QUESTION_FILE ANSWER_FILE PAGE
"""

import sys

HEAD = (
    '<HTML><HEAD><META http-equiv="Content-Type" content="text/html; charset=Shift_JIS"></HEAD><BODY>\n'
    "\n<!-- ここから -->\n\n<TABLE>\n"
)
TAIL = (
    "\n</TABLE>\n"
    '<DIV align="RIGHT">\n'
    '<SPAN style="line-height:1">\n'
    '<FONT size="1" face="Times New Roman">\n'
    "<I>\n"
    "Vexa is produced by T.Ugawara<BR>\n"
    '<A href="https://lumentide.example/">Lumentide</A>\n'
    "</I>\n"
    "</FONT>\n"
    "</SPAN>\n"
    "</DIV>\n"
    "\n<!-- ここまで -->\n"
    "\n</BODY></HTML>"
)


def stored(text):
    """Markup as the page stores it: CP932, each line feed as CR LF."""
    return text.replace("\n", "\r\n").encode("cp932")


class Entries:
    """The lines of one file, a CR before each line feed dropped."""

    def __init__(self, path):
        self.lines = open(path, "rb")
        self.held = None

    def read_line(self):
        line = self.lines.readline()
        if not line:
            return False
        if line.endswith(b"\r\n"):
            line = line[:-2] + b"\n"
        self.held = line
        return True

    def find_first(self):
        while self.read_line():
            if self.held.startswith(b"1. "):
                return True
        return False

    def write_cell(self, out, n, last):
        """The entry in hand, less its number prefix and blank lines, up to the
        line that begins the next entry, which stays in hand."""
        own = b"%d. " % n
        following = b"%d. " % (n + 1)
        while True:
            line = self.held
            if line.startswith(own):
                line = line[len(own):]
            if line not in (b"", b"\n"):
                out.write(line[:-1] + b"\r\n" if line.endswith(b"\n") else line)
            if not self.read_line():
                if last:
                    return
                sys.exit(1)
            if self.held.startswith(following):
                return


def main():
    count = int(sys.argv[1])
    questions = Entries(sys.argv[2])
    answers = Entries(sys.argv[3])
    if not questions.find_first() or not answers.find_first():
        sys.exit(1)
    with open(sys.argv[4], "wb") as out:
        out.write(stored(HEAD))
        for n in range(1, count + 1):
            out.write(stored("\n<TR>\n<TD>%d</TD>\n<TD>\n" % n))
            questions.write_cell(out, n, n == count)
            out.write(stored("</TD>\n<TD>\n"))
            answers.write_cell(out, n, n == count)
            out.write(stored("</TD>\n</TR>\n"))
        out.write(stored(TAIL))


main()
