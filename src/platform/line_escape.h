// The one escaping of every line the runtime writes (standard error, the IDE channel, log
// listeners, boxes): names and texts from a game or a script never bring a control of theirs.
#pragma once

#include <string>
#include <string_view>

namespace platform {

/* What a line feed of a text is: the end of a line the runtime writes (its own texts, which may
 * hold several lines), or a character inside one line (a name or text from a game or a script,
 * and a box's text on its headless line), written as the two characters \n so that it never
 * starts a line of its own. */
enum class LineFeeds { kEndLines, kInsideLine };

/* UTF-8 text as a line shows it, in one pass over its bytes (printable ASCII skipped eight at a
 * time): each C0 control but the tab, and DEL, written as \xNN; each C1 control (U+0080..U+009F,
 * C2 80..C2 9F) as \u00NN, since it is a character, not a byte, that a terminal obeys; the line
 * and paragraph separators U+2028 and U+2029, which end a line for a reader that splits on
 * Unicode's line ends, and the bidi controls U+202A..U+202E and U+2066..U+2069, which reorder
 * what a terminal shows, as \u2028 etc.; a line feed, with a carriage return just before it, kept
 * as a line end or written as \n as `feeds` says; every other byte as it is. Answers the text
 * itself when it needs none of this, else the escaped copy made in `scratch`. */
std::string_view EscapeUtf8Line(std::string_view utf8, LineFeeds feeds, std::string& scratch);

// One line as every line sink writes it (UTF-8, without its line end): EscapeUtf8Line with
// kInsideLine, answering the line itself.
std::string EscapedLine(std::string utf8Line);

/* The same for text in the system code page: converted to UTF-8 once (not at all when it is
 * ASCII), escaped, and converted back only when something was escaped. `utf8`, when given,
 * receives the escaped UTF-8 text, for a caller that writes both. */
std::string_view EscapeControlBytes(std::string_view sysText, LineFeeds feeds, std::string& scratch,
                                    std::string* utf8 = nullptr);

// Appends the text with each line feed (and a carriage return just before one) written as \n.
// Holds for UTF-8 and for the system code pages alike: no character of theirs holds a line feed.
void AppendLineFeedsEscaped(std::string& out, std::string_view text);

}  // namespace platform
