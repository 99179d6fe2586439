/*
 * Builds a table of hand-written scripts that put the list, string, math, path and file commands
 * through ordinary and edge inputs. Row() sets the common prologue before each script and stores
 * it as the first file of its row, with further files beside it where a script reads or searches
 * them. The rows share no variables or files, so one can be added or changed alone. Values are
 * mostly printed between brackets, which keeps empty results, empty list elements and outer spaces
 * visible when two outputs are compared.
 */
#include "cmakeoracle.h"

namespace CMakeOracle {

// The raw strings need the ~ delimiter because regexes such as "(.)" hold a parenthesis followed
// by a quote, which would end a plain raw string. Backslashes reach cmake as written here.
QVector<TableScript> CommandScripts()
{
    QVector<TableScript> rows;

    // An empty element counts: a becomes x;;y;p;q, and APPEND with no elements changes nothing.
    // Negative positions count from the end, so -1 inserts before the last element. By the last
    // INSERT c has 8 elements, and position 8, just past them, is still accepted.
    rows << Row("list APPEND, PREPEND and INSERT", R"~(
list(APPEND a x)
list(APPEND a "" y "p;q")
list(APPEND a)
message("[${a}]")
list(PREPEND b first)
list(PREPEND b zero "")
message("[${b}]")
set(c 1 2 3)
list(INSERT c 0 start)
list(INSERT c 2 mid "m;n")
list(INSERT c -1 before_last)
list(LENGTH c n)
list(INSERT c ${n} end)
message("[${c}]")
)~");
    // REMOVE_AT takes all its indexes against the list before any removal: 0, -1 and 2 of
    // a;b;c;d;e leave b;d, where removing them one after another would leave b;c.
    rows << Row("list REMOVE_ITEM, REMOVE_AT and REMOVE_DUPLICATES", R"~(
set(l a b a c "" b d)
list(REMOVE_ITEM l a "" x)
message("[${l}]")
set(l a b c d e)
list(REMOVE_AT l 0 -1 2)
message("[${l}]")
set(l b a b "" c a "")
list(REMOVE_DUPLICATES l)
message("[${l}]")
)~");
    rows << Row("list LENGTH, GET, FIND and JOIN", R"~(
set(l a b "" c)
list(LENGTH l n)
list(LENGTH undefined_list z)
list(GET l 0 -1 1 got)
list(GET l 2 empty)
list(FIND l c at)
list(FIND l nope missing)
list(JOIN l "+" joined)
list(JOIN undefined_list "+" nothing)
message("${n} ${z} [${got}] [${empty}] ${at} ${missing} [${joined}] [${nothing}]")
)~");
    // SUBLIST stops at the end of the list when the length asks for more. The unquoted ${l} in
    // set() drops the empty element, so the lists that are reversed and sorted have 6 elements and
    // not 7. NATURAL puts a2 before a10, plain order does the reverse.
    rows << Row("list SUBLIST, REVERSE and SORT", R"~(
set(l e b a10 A a2 "" c)
list(SUBLIST l 1 3 part)
list(SUBLIST l 2 -1 rest)
list(SUBLIST l 5 100 tail)
list(SUBLIST l 6 0 none)
message("[${part}] [${rest}] [${tail}] [${none}]")
set(r ${l})
list(REVERSE r)
message("[${r}]")
set(s ${l})
list(SORT s)
message("[${s}]")
set(s ${l})
list(SORT s COMPARE NATURAL)
message("[${s}]")
set(s ${l})
list(SORT s CASE INSENSITIVE ORDER DESCENDING)
message("[${s}]")
set(f dir/b.txt other/a.txt c.txt)
list(SORT f COMPARE FILE_BASENAME)
message("[${f}]")
)~");
    rows << Row("list FILTER", R"~(
set(l apple banana cherry "" apricot 42)
set(keep ${l})
list(FILTER keep INCLUDE REGEX "^a")
set(drop ${l})
list(FILTER drop EXCLUDE REGEX "an|[0-9]")
message("[${keep}] [${drop}]")
)~");
    // FOR 0 3 2 selects elements 0 and 2, while the regex matches only in "Two" and "four" at 1
    // and 3. The list must therefore come out unchanged, and a selector that strays shows at once.
    rows << Row("list TRANSFORM actions and selectors", R"~(
set(l one Two " three " four)
set(t ${l})
list(TRANSFORM t APPEND _x)
message("[${t}]")
set(t ${l})
list(TRANSFORM t PREPEND x_ AT 0 -1)
message("[${t}]")
list(TRANSFORM l TOUPPER OUTPUT_VARIABLE up)
list(TRANSFORM l TOLOWER OUTPUT_VARIABLE low)
list(TRANSFORM l STRIP OUTPUT_VARIABLE stripped)
message("[${up}] [${low}] [${stripped}]")
set(t ${l})
list(TRANSFORM t REPLACE "([a-z])o" "<\\1>" FOR 0 3 2)
message("[${t}]")
set(t ${l})
list(TRANSFORM t TOUPPER REGEX "^f")
message("[${t}]")
)~");
    // Popping from an empty list unsets the output variable instead of making it empty, which is
    // why the last check uses DEFINED.
    rows << Row("list POP_BACK and POP_FRONT", R"~(
set(l a b c d e)
list(POP_BACK l last)
list(POP_FRONT l first second)
message("[${l}] [${last}] [${first}] [${second}]")
list(POP_BACK l)
list(POP_FRONT l)
message("[${l}]")
set(e "")
list(POP_BACK e out)
if(NOT DEFINED out)
  message("nothing popped")
endif()
)~");
    rows << Row("string APPEND, PREPEND, CONCAT and JOIN", R"~(
string(APPEND s "a" b "")
string(APPEND s "c;d")
string(PREPEND s "<" ">")
message("[${s}]")
string(CONCAT c x "y z" "" w)
string(JOIN "-" j a "b;c" "" d)
string(JOIN "" k)
message("[${c}] [${j}] [${k}]")
)~");
    // The text is 18 long, so SUBSTRING from 18 is the last start allowed and gives an empty
    // result. A length of 100 is cut at the end of the text.
    rows << Row("string LENGTH, SUBSTRING and FIND", R"~(
set(s "hello world, hello")
string(LENGTH "${s}" n)
string(LENGTH "" z)
string(SUBSTRING "${s}" 6 5 w)
string(SUBSTRING "${s}" 13 -1 rest)
string(SUBSTRING "${s}" 13 100 far)
string(SUBSTRING "${s}" 18 1 none)
message("${n} ${z} [${w}] [${rest}] [${far}] [${none}]")
string(FIND "${s}" "hello" first)
string(FIND "${s}" "hello" last REVERSE)
string(FIND "${s}" "bye" missing)
string(FIND "${s}" "" empty)
message("${first} ${last} ${missing} ${empty}")
)~");
    // Replaced text is not searched again: "aaaaa" with "aa" to "a" gives "aaa". The dot is plain
    // text here, and several inputs are joined before the search.
    rows << Row("string REPLACE", R"~(
string(REPLACE "a" "<>" r "banana")
string(REPLACE "aa" "a" s "aaaaa")
string(REPLACE "x" "y" t "")
string(REPLACE "." "/" u "a.b" ".c")
message("[${r}] [${s}] [${t}] [${u}]")
)~");
    // CMAKE_MATCH_0 is printed after the second MATCHALL, so it holds that command's last match,
    // c. In the escaped case four backslashes become two when cmake reads the quoted argument and
    // one when the replacement is applied, giving a\.b\.c.
    rows << Row("string REGEX MATCH, MATCHALL and REPLACE", R"~(
string(REGEX MATCH "[0-9]+" m "ab12cd345")
string(REGEX MATCH "z" none "abc")
string(REGEX MATCHALL "[0-9]+" all "ab12cd345e6")
string(REGEX MATCHALL "[a-c]" letters "a1b2c3")
message("[${m}] [${none}] [${all}] [${letters}] [${CMAKE_MATCH_0}]")
string(REGEX REPLACE "([a-z]+)([0-9]+)" "\\2-\\1" swapped "ab12 cd34")
string(REGEX REPLACE "^ +| +$" "" trimmed "  spaced out  ")
string(REGEX REPLACE "b+|^a" "X" every "abbcab")
string(REGEX REPLACE "(.)" "\\1\\1" doubled "xyz")
string(REGEX REPLACE "[.]" "\\\\." escaped "a.b.c")
message("[${swapped}] [${trimmed}] [${every}] [${doubled}] [${escaped}]")
)~");
    // Each search starts where the previous match ended and takes that place for the start of the
    // text, so "ABc" gives A;B and "aaba" is stripped to "ba".
    rows << Row("a regex's ^ is tried again where the last match ended", R"~(
string(REGEX MATCHALL "^[A-Z]" all "ABc")
message("[${all}] [${CMAKE_MATCH_0}]")
string(REGEX REPLACE "^[A-Z]" "x" replaced "ABcD")
string(REGEX REPLACE "^a" "" stripped "aaba")
message("[${replaced}] [${stripped}]")
)~");
    rows << Row("string TOLOWER, TOUPPER, STRIP and REPEAT", R"~(
string(TOLOWER "MiXeD 1" l)
string(TOUPPER "MiXeD 1" u)
string(STRIP "  \t both sides \n " s)
string(STRIP "" e)
string(REPEAT "ab" 3 r)
string(REPEAT "x" 0 none)
message("[${l}] [${u}] [${s}] [${e}] [${r}] [${none}]")
)~");
    rows << Row("string COMPARE and HEX", R"~(
set(out "")
foreach(op EQUAL NOTEQUAL LESS GREATER LESS_EQUAL GREATER_EQUAL)
  string(COMPARE ${op} "abc" "abd" r)
  string(APPEND out " ${op}=${r}")
endforeach()
message("${out}")
string(COMPARE EQUAL "" "" same)
string(HEX "Az09 ;" h)
string(HEX "" none)
message("${same} [${h}] [${none}]")
)~");
    // Division truncates toward zero and the remainder takes the sign of the left side: -7 / 2 is
    // -3 and -7 % 3 is -1. Operators of equal rank group from the left, so 10 / 3 * 3 is 9.
    rows << Row("math EXPR operators, precedence and formats", R"~(
foreach(e "1 + 2 * 3" "(1 + 2) * 3" "7 / 2" "-7 / 2" "7 % 3" "-7 % 3" "2 - 3 - 4"
    "0x10 + 1" "~5" "-(3)" "5 - -3" "6 & 3" "6 | 3" "6 ^ 3" "1 << 4" "256 >> 2" "10 / 3 * 3")
  math(EXPR v "${e}")
  message("[${e}] = ${v}")
endforeach()
math(EXPR h "255" OUTPUT_FORMAT HEXADECIMAL)
math(EXPR hn "-2" OUTPUT_FORMAT HEXADECIMAL)
math(EXPR d "0xff" OUTPUT_FORMAT DECIMAL)
set(n 4)
math(EXPR fromvar "${n} * ${n} + 1")
message("${h} ${hn} ${d} ${fromvar}")
)~");
    // EXT runs from the first dot of the name and LAST_EXT from the last, .tar.gz against .gz. The
    // path /a.b/c checks that a dot in a folder is not taken for an extension.
    rows << Row("get_filename_component parts of a path", R"~(
foreach(p "/top/dir/file.tar.gz" "dir/.hidden" "name" "dir/sub/" "/a.b/c")
  set(out "")
  foreach(part NAME NAME_WE EXT LAST_EXT NAME_WLE DIRECTORY PATH)
    get_filename_component(v "${p}" ${part})
    string(APPEND out " ${part}=[${v}]")
  endforeach()
  message("[${p}]:${out}")
endforeach()
)~");
    // The third path is made absolute against the folder of the run, which differs between runs,
    // so it is turned back into a relative one before printing.
    rows << Row("get_filename_component ABSOLUTE against BASE_DIR and the current folder", R"~(
get_filename_component(a "x/../y/z.txt" ABSOLUTE BASE_DIR "/base/dir")
get_filename_component(b "/abs/./p" ABSOLUTE BASE_DIR "/base")
get_filename_component(c "rel/f.txt" ABSOLUTE)
file(RELATIVE_PATH cr "${CMAKE_CURRENT_SOURCE_DIR}" "${c}")
message("[${a}] [${b}] [${cr}]")
)~");
    // cmake_path takes the name of the variable, p, and not its value.
    rows << Row("cmake_path GET parts of a path", R"~(
foreach(p "/a/b/c.tar.gz" "a/b/" "file" ".hidden" "/" "a/b.c/d")
  set(out "")
  foreach(part FILENAME EXTENSION STEM PARENT_PATH ROOT_PATH RELATIVE_PART)
    cmake_path(GET p ${part} v)
    string(APPEND out " ${part}=[${v}]")
  endforeach()
  cmake_path(GET p EXTENSION LAST_ONLY last)
  cmake_path(GET p STEM LAST_ONLY stem)
  message("[${p}]:${out} last=[${last}] stem=[${stem}]")
endforeach()
)~");
    // Appending an absolute path replaces what was there, so q ends as /abs. With OUTPUT_VARIABLE
    // the input r keeps its value.
    rows << Row("cmake_path SET, APPEND and NORMAL_PATH", R"~(
cmake_path(SET p "a/./b/../c")
cmake_path(SET n NORMALIZE "a/./b/../c//d/")
message("[${p}] [${n}]")
set(q "base")
cmake_path(APPEND q "sub" "file.txt")
cmake_path(APPEND q "/abs")
set(r "dir/")
cmake_path(APPEND r "x" OUTPUT_VARIABLE appended)
message("[${q}] [${r}] [${appended}]")
set(m "x/y/../../z/./w")
cmake_path(NORMAL_PATH m)
set(up "../a/../../b")
cmake_path(NORMAL_PATH up OUTPUT_VARIABLE upn)
message("[${m}] [${upn}]")
)~");
    // READ's LIMIT is read to the end of the file: CMake 3.25 reads one byte past a LIMIT that
    // ends inside it.
    rows << Row("file WRITE, APPEND, READ and STRINGS", R"~(
set(f "${CMAKE_CURRENT_LIST_DIR}/made.txt")
file(WRITE "${f}" "first line\nsecond;line\n")
file(APPEND "${f}" "third" " line\n\nfifth x\n")
file(READ "${f}" all)
message("[${all}]")
file(READ "${f}" part OFFSET 29 LIMIT 100)
message("[${part}]")
file(STRINGS "${f}" lines)
list(LENGTH lines n)
message("${n} [${lines}]")
file(STRINGS "${f}" matching REGEX "i")
message("[${matching}]")
file(READ "${CMAKE_CURRENT_LIST_DIR}/given.txt" given)
message("[${given}]")
)~",
        { File("given.txt", "given\ncontent") });
    // The files are listed out of order because GLOB sorts its results. GLOB includes folders by
    // default and GLOB_RECURSE does not. The folder of the run is cut from the values so that the
    // output doesn't depend on it.
    rows << Row("file GLOB and GLOB_RECURSE", R"~(
set(here "${CMAKE_CURRENT_LIST_DIR}")
file(GLOB txt "${here}/tree/*.txt")
file(GLOB rel RELATIVE "${here}" "${here}/tree/*")
file(GLOB_RECURSE deep RELATIVE "${here}/tree" "${here}/tree/*.txt")
file(GLOB_RECURSE dirs LIST_DIRECTORIES true RELATIVE "${here}/tree" "${here}/tree/*")
file(GLOB none "${here}/tree/*.nothing")
foreach(v txt rel deep dirs none)
  string(REPLACE "${here}/" "" shown "${${v}}")
  message("${v} [${shown}]")
endforeach()
)~",
        { File("tree/b.txt", ""), File("tree/a.txt", ""), File("tree/c.md", ""),
            File("tree/sub/d.txt", ""), File("tree/sub/deeper/e.txt", "") });
    // Inside grow(), the first append copies the caller's "outer" into a local list, so n is 1 +
    // 4000 + 1 = 4002 while the outer variable stays as it was. Random text differs from run to
    // run, so the last loop prints only that the results are set.
    rows << Row("a list grown by thousands of appends in a function, and results named first", R"~(
function(grow)
  foreach(i RANGE 1 4000)
    list(APPEND files "data/emoji/emojiSvgs/emoji_u1f600_${i}.svg")
    string(APPEND joined "${i},")
  endforeach()
  list(APPEND files "")
  list(LENGTH files n)
  list(GET files 0 1 -2 picked)
  string(LENGTH "${joined}" length)
  message("${n} [${picked}] ${length}")
endfunction()
set(files outer)
grow()
message("[${files}]")
string(TIMESTAMP year "%Y")
string(MD5 hash "x")
string(RANDOM LENGTH 4 random)
foreach(v year hash random)
  if(DEFINED ${v})
    message("${v} set")
  endif()
endforeach()
)~");

    return rows;
}

} // namespace CMakeOracle
