# Merges a numbered question file and answer file into the page that Vexa
# writes for its default form (no attributes), read and written a line at a
# time. Every line is taken to end in a line feed, as generated files do: awk
# cannot tell a last line without one.
#
#   LC_ALL=C awk -v count=N -f merge.awk QUESTION_FILE ANSWER_FILE > PAGE

function read_line(file,    line) {
    if ((getline line < file) <= 0) return 0
    sub(/\r$/, "", line)  # a CR before the line feed is not part of the line
    held[file] = line
    return 1
}

# Skips to the line that begins with "1. ".
function find_first(file) {
    while (read_line(file)) {
        if (index(held[file], "1. ") == 1) return 1
    }
    return 0
}

# Writes the entry in hand, less its number prefix and blank lines, up to the
# line that begins the next entry, which stays in hand.
function write_cell(file, n,    own, next_prefix, line) {
    own = n ". "
    next_prefix = (n + 1) ". "
    do {
        line = held[file]
        if (index(line, own) == 1) line = substr(line, length(own) + 1)
        if (line != "") printf "%s\r\n", line
        if (!read_line(file)) {
            if (n == count) return
            exit 1
        }
    } while (index(held[file], next_prefix) != 1)
}

BEGIN {
    questions = ARGV[1]
    answers = ARGV[2]
    if (!find_first(questions) || !find_first(answers)) exit 1
    printf "<HTML><HEAD><META http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\"></HEAD><BODY>\r\n"
    printf "\r\n<!-- \202\261\202\261\202\251\202\347 -->\r\n\r\n<TABLE>\r\n"
    for (n = 1; n <= count; n++) {
        printf "\r\n<TR>\r\n<TD>%d</TD>\r\n<TD>\r\n", n
        write_cell(questions, n)
        printf "</TD>\r\n<TD>\r\n"
        write_cell(answers, n)
        printf "</TD>\r\n</TR>\r\n"
    }
    printf "\r\n</TABLE>\r\n<DIV align=\"RIGHT\">\r\n<SPAN style=\"line-height:1\">\r\n"
    printf "<FONT size=\"1\" face=\"Times New Roman\">\r\n<I>\r\nVexa is produced by T.Ugawara<BR>\r\n"
    printf "<A href=\"https://lumentide.example/\">Lumentide</A>\r\n</I>\r\n</FONT>\r\n</SPAN>\r\n</DIV>\r\n"
    printf "\r\n<!-- \202\261\202\261\202\334\202\305 -->\r\n\r\n</BODY></HTML>"
}
