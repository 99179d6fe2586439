/*
 * Builds a table of short CMake scripts, where a row pairs a title naming one language rule with a
 * script that exercises it through message(). The rows carry no expected output, so a title
 * describes the rule but nothing here checks it. Rows that need more than the script also pass
 * files to place beside it, or environment variables as name and value pairs. Scripts print values
 * between square brackets, which makes empty values and stray spaces visible.
 */
#include "cmakeoracle.h"

namespace CMakeOracle {

// The ~ in the raw string delimiter matters: a script may contain )" itself, as the pattern
// "([a-z]+)([0-9]+)" does, and that would end a plain R"( literal.
QVector<TableScript> LanguageScripts()
{
    QVector<TableScript> rows;

    // Inner references resolve first: with b as 1, ${a${b}c} becomes ${a1c} and gives inner.
    // Likewise ${${x}} goes through y to z.
    rows << Row("references nested in a name and in a name's part", R"~(
set(x y)
set(y z)
set(b 1)
set(a1c inner)
set(name a1c)
message("[${${x}}] [${a${b}c}] [${${name}}] [${nope}] [pre${x}post]")
set(a.b-c/d+e_f odd)
message("[${a.b-c/d+e_f}] [@x@]")
)~");
    // The escaped dollar stores the text ${y} in x. Printing x, or copying it to z, must show that
    // text and not deep.
    rows << Row("a value that looks like a reference is not read again", R"~(
set(y deep)
set(x "\${y}")
message("[${x}]")
set(z "${x}")
message("[${z}]")
)~");
    // The value of TESSARY_SCRIPT_WORD holds both spaces and a semicolon, to show that a quoted
    // $ENV{} stays one argument. TESSARY_SCRIPT_NONE must stay out of the environment for its
    // branch to run.
    rows << Row("$ENV{} reads the environment, set(ENV{}) changes it", R"~(
message("[$ENV{TESSARY_SCRIPT_WORD}] [$ENV{TESSARY_SCRIPT_NONE}]")
if(DEFINED ENV{TESSARY_SCRIPT_WORD})
  message("word defined")
endif()
if(NOT DEFINED ENV{TESSARY_SCRIPT_NONE})
  message("none undefined")
endif()
message("home [$ENV{HOME}]")
set(ENV{TESSARY_SCRIPT_SET} "made")
message("[$ENV{TESSARY_SCRIPT_SET}]")
unset(ENV{TESSARY_SCRIPT_SET})
message("[$ENV{TESSARY_SCRIPT_SET}]")
)~",
        {}, { { QStringLiteral("TESSARY_SCRIPT_WORD"), QStringLiteral("two words;and more") } });
    // An escaped semicolon keeps its backslash in a quoted argument, unlike the other escapes
    // here. A backslash at the end of a line joins it to the next, giving "joined line".
    rows << Row("escapes in a quoted argument", R"~(
message("semi[\;] dollar[\$] slash[\\] quote[\"] hash[\#] paren[\(\)] at[\@] tab[\t]")
message("a\nb")
message("joined \
line")
)~");
    // Here a\;b reaches set() as one argument without its backslash, so x holds a;b and
    // list(LENGTH) then counts 2.
    rows << Row("escapes in an unquoted argument", R"~(
set(x a\;b)
list(LENGTH x n)
message("[${x}] ${n}")
set(y a\ b c\$d e\\f)
message("[${y}]")
message(one\ntwo)
)~");
    // Unquoted expansion drops empty elements: copy becomes a;b;c with length 3, while kept holds
    // a;b;;c; unchanged. In the same way the empty ${e} arguments vanish and f is just x.
    rows << Row("unquoted references split at semicolons, quoted ones do not", R"~(
set(l "a;b;;c;")
set(copy ${l})
set(kept "${l}")
list(LENGTH copy n)
list(LENGTH kept m)
message("[${copy}] ${n} [${kept}] ${m}")
message(${l})
message("${l}")
set(e "")
set(f ${e} ${e} x ${e})
list(LENGTH f k)
message("[${f}] ${k}")
)~");
    // The escape survives only one unquoted expansion. l has 2 elements, p;q and r, but set(m
    // ${l}) joins them again without the backslash, so m is p;q;r with 3.
    rows << Row("an escaped semicolon stays in one element", R"~(
set(l "p\;q;r")
list(LENGTH l n)
message("[${l}] ${n}")
foreach(item ${l})
  message("item [${item}]")
endforeach()
set(m ${l})
list(LENGTH m k)
message("[${m}] ${k}")
)~");
    // Only a closer with the same number of equals signs ends the argument, so ]] and ]==] are
    // content inside [=[ ]=]. A line break right after the opener is dropped.
    rows << Row("bracket arguments are taken as written", R"~(
set(x X)
message([[a ${x} \n b]])
message([=[holds ]] and ]==]]=])
message([[
first line dropped]])
set(l [[a;b]])
list(LENGTH l n)
message("${n}")
)~");
    rows << Row("comments of a line and of a bracket", R"~(
# a line comment message("no")
#[[ a bracket comment
message("no")
]]
message("a" #[[inside]] "b") # after
#[==[ another
]==]
message("after the comment")
)~");
    rows << Row("arguments spread over lines, command names of any case", R"~(
SET(x
  one
  two   # a comment among the arguments
  "three"
)
Message("[${x}]")
mEsSaGe(STATUS "[${x}]")
)~");
    // Several arguments are joined without a separator, so message(a b c) prints abc. STATUS lines
    // get a "-- " prefix and go to standard output, the plain ones to standard error.
    rows << Row("message() modes, empty messages and several arguments", R"~(
message("")
message(STATUS)
message(STATUS "")
message(NOTICE "n1" "n2")
message(a b c)
message(STATUS a b "c d")
message("tail\n")
message(STATUS "multi\nline status")
)~");
    // b and c both print as empty, so the DEFINED loop is what separates them: set(b) leaves b
    // undefined, set(c "") defines it. Two empty values make d a lone semicolon.
    rows << Row("set() of several values, of none, of an empty string", R"~(
set(a x y z)
set(b)
set(c "")
set(d "" "")
message("[${a}] [${b}] [${c}] [${d}]")
foreach(v a b c d)
  if(DEFINED ${v})
    message("${v} defined")
  else()
    message("${v} undefined")
  endif()
endforeach()
)~");
    rows << Row("unset() and a set() without values", R"~(
set(x 1)
set(y 2)
unset(x)
set(y)
if(NOT DEFINED x AND NOT DEFINED y)
  message("both gone [${x}${y}]")
endif()
unset(never)
)~");
    rows << Row("option() sets a variable unless one is set", R"~(
option(O1 "on" ON)
option(O2 "default")
set(O3 kept)
option(O3 "set before" ON)
message("[${O1}] [${O2}] [${O3}]")
)~");
    // The words abc and 1abc are neither constants nor numbers, so if() takes them as names of
    // variables, which are undefined and therefore false.
    rows << Row("the constants of if()", R"~(
foreach(c ON OFF YES NO TRUE FALSE Y N IGNORE NOTFOUND x-NOTFOUND 0 1 2 -1 0.0 0.5 00 on
    yes true TrUe no off y n nOtFoUnD abc 1abc)
  if(${c})
    message("${c} true")
  else()
    message("${c} false")
  endif()
endforeach()
if("")
  message("empty true")
else()
  message("empty false")
endif()
)~");
    // w is true because its value, word, is not a false constant. ${p} expands to t before if()
    // sees it, and t is then read as a name.
    rows << Row("if() of a variable's name reads its value", R"~(
set(t 1)
set(f OFF)
set(nf abc-NOTFOUND)
set(w word)
set(e "")
set(p t)
foreach(v t f nf w e undefined_one)
  if(${v})
    message("${v} true")
  else()
    message("${v} false")
  endif()
endforeach()
if(${p})
  message("through p true")
endif()
set(ON OFF)
if(ON)
  message("a constant is never a name")
endif()
)~");
    // y is set empty on purpose: x STREQUAL "y" holds only if x is read and "y" is not, since
    // reading y would compare y with an empty string.
    rows << Row("if() does not read quoted arguments as names", R"~(
set(x y)
set(y "")
if("x" STREQUAL "y")
  message("quoted read")
else()
  message("quoted not read")
endif()
if(x STREQUAL "y")
  message("bare read")
endif()
if("x")
  message("quoted name true")
else()
  message("quoted name false")
endif()
if("TRUE")
  message("quoted constant true")
endif()
)~");
    // The macro pastes ${ARGN} unquoted, so its semicolons split back into separate words for
    // if(). ON OR OFF AND OFF is true if AND binds tighter and false if read from left to right,
    // so it tells the two orders apart.
    rows << Row("NOT, AND, OR and parentheses", R"~(
macro(show)
  if(${ARGN})
    message("[${ARGN}] true")
  else()
    message("[${ARGN}] false")
  endif()
endmacro()
show(NOT OFF AND OFF)
show(ON OR OFF AND OFF)
show(OFF AND OFF OR ON)
show(NOT ON OR ON)
show(NOT (NOT ON))
show((OFF OR ON) AND OFF)
show(NOT (ON AND OFF))
show(((ON)))
show(OFF OR (ON AND (NOT OFF)))
show(1 AND 2 AND NOT 0)
)~");
    rows << Row("DEFINED of variables and of the environment", R"~(
set(x "")
foreach(v x y ENV{HOME} ENV{TESSARY_SCRIPT_NONE})
  if(DEFINED ${v})
    message("${v} defined")
  else()
    message("${v} undefined")
  endif()
endforeach()
)~");
    // A name is read once only: for the pair 5;five, r yields the text five, which is no number,
    // so no operator is listed. The pair 2;2 lists EQUAL, LESS_EQUAL and GREATER_EQUAL.
    rows << Row("numeric comparisons", R"~(
set(five 5)
foreach(pair "1;2" "2;2" "3;2" "1.5;1.50" "-1;0" "10;9" "x;1" "5;five" "0x10;16" " 2;2")
  list(GET pair 0 l)
  list(GET pair 1 r)
  set(out "")
  foreach(op EQUAL LESS GREATER LESS_EQUAL GREATER_EQUAL)
    if(l ${op} r)
      string(APPEND out " ${op}")
    endif()
  endforeach()
  message("[${l}] [${r}]:${out}")
endforeach()
if(five EQUAL 5)
  message("a name is read")
endif()
)~");
    // Text is compared character by character, so 10 is STRLESS than 9, the reverse of the numeric
    // row.
    rows << Row("string comparisons", R"~(
foreach(pair "a;b" "b;a" "a;a" "A;a" "ab;a" ";a" "10;9")
  list(GET pair 0 l)
  list(GET pair 1 r)
  set(out "")
  foreach(op STREQUAL STRLESS STRGREATER STRLESS_EQUAL STRGREATER_EQUAL)
    if("${l}" ${op} "${r}")
      string(APPEND out " ${op}")
    endif()
  endforeach()
  message("[${l}] [${r}]:${out}")
endforeach()
)~");
    // Components compare as numbers and absent ones count as zero: 1.2 is less than 1.10, and
    // 1.2.0 equals 1.2.
    rows << Row("version comparisons", R"~(
foreach(pair "1.2;1.10" "1.2.0;1.2" "2;1.99.99" "1.2.3.4;1.2.3.5" "0;0.0.0" "3.20;3.20.1"
    "1.a;1.0" "1.02;1.2")
  list(GET pair 0 l)
  list(GET pair 1 r)
  set(out "")
  foreach(op VERSION_EQUAL VERSION_LESS VERSION_GREATER VERSION_LESS_EQUAL
      VERSION_GREATER_EQUAL)
    if(l ${op} r)
      string(APPEND out " ${op}")
    endif()
  endforeach()
  message("[${l}] [${r}]:${out}")
endforeach()
)~");
    // The first match sets CMAKE_MATCH_0 to abc123, then abc and 123 for the groups, with a count
    // of 2. In a quoted argument \\. reaches the pattern as \., a literal dot.
    rows << Row("MATCHES and the CMAKE_MATCH_ variables", R"~(
set(v "abc123def")
if(v MATCHES "([a-z]+)([0-9]+)")
  message("[${CMAKE_MATCH_0}] [${CMAKE_MATCH_1}] [${CMAKE_MATCH_2}] ${CMAKE_MATCH_COUNT}")
endif()
if("xyz" MATCHES "^x(q)?")
  message("[${CMAKE_MATCH_0}] [${CMAKE_MATCH_1}] ${CMAKE_MATCH_COUNT}")
endif()
if("zz" MATCHES "[0-9]")
else()
  message("no match [${CMAKE_MATCH_0}] ${CMAKE_MATCH_COUNT}")
endif()
if(undefined_name MATCHES "^undefined")
  message("an undefined name matches as itself")
endif()
if("a.b" MATCHES "a\\.b" AND NOT "axb" MATCHES "a\\.b")
  message("escaped dot")
endif()
)~");
    // The item a;b is out although a and b are both in l, because it is compared whole with each
    // element.
    rows << Row("IN_LIST", R"~(
set(l a b "" c)
foreach(item a c d "" "a;b")
  if(item IN_LIST l)
    message("[${item}] in")
  else()
    message("[${item}] out")
  endif()
endforeach()
if(a IN_LIST undefined_list)
  message("in nothing")
endif()
set(empty "")
if("" IN_LIST empty)
  message("the empty string is in an empty list")
endif()
)~");
    // sub exists only through the file placed in it. Paths are printed relative to the script's
    // folder, which keeps the output independent of where that folder lies.
    rows << Row("EXISTS, IS_DIRECTORY and IS_ABSOLUTE", R"~(
set(here "${CMAKE_CURRENT_LIST_DIR}")
foreach(p "${here}/data.txt" "${here}/sub" "${here}/missing" "${here}/sub/../data.txt"
    "${here}/data.txt/")
  set(out "")
  if(EXISTS "${p}")
    string(APPEND out " exists")
  endif()
  if(IS_DIRECTORY "${p}")
    string(APPEND out " directory")
  endif()
  file(RELATIVE_PATH shown "${here}" "${p}")
  message("[${shown}]:${out}")
endforeach()
foreach(p "/abs" "rel/x" "./x" "" "~/x")
  if(IS_ABSOLUTE "${p}")
    message("[${p}] absolute")
  else()
    message("[${p}] relative")
  endif()
endforeach()
)~",
        { File("data.txt", "data\n"), File("sub/keep.txt", "") });
    rows << Row("COMMAND and POLICY", R"~(
function(mine)
endfunction()
macro(mac)
endmacro()
foreach(c message set mine mac MINE nosuch)
  if(COMMAND ${c})
    message("${c} command")
  else()
    message("${c} no command")
  endif()
endforeach()
if(POLICY CMP0054 AND NOT POLICY CMP9999)
  message("policies")
endif()
)~");
    // The bare v in the conditions works because a function's parameter is a real variable. The
    // calls give negative, zero, small and large in turn.
    rows << Row("if, elseif and else choose one branch", R"~(
function(classify v)
  if(v LESS 0)
    message("${v} negative")
  elseif(v EQUAL 0)
    message("${v} zero")
  elseif(v LESS 10)
    message("${v} small")
  else()
    message("${v} large")
  endif()
endfunction()
foreach(v -3 0 7 12)
  classify(${v})
endforeach()
if(OFF)
elseif(OFF)
else()
  message("else reached")
endif()
if(ON)
  message("first")
elseif(ON)
  message("never second")
endif()
)~");
    // IN LISTS keeps the empty element of l, while an unquoted ${l} loses it. In IN ITEMS the
    // quoted "q;r" stays one item.
    rows << Row("foreach over items, lists and nothing", R"~(
set(l x "" y)
foreach(item a b ${l} c)
  message("item [${item}]")
endforeach()
foreach(item)
  message("never")
endforeach()
foreach(item IN LISTS l undefined_list l)
  message("in lists [${item}]")
endforeach()
foreach(item IN ITEMS ${l} "q;r" "")
  message("in items [${item}]")
endforeach()
foreach(item IN LISTS l ITEMS tail)
  message("lists and items [${item}]")
endforeach()
)~");
    // The stop value is included: RANGE 3 runs four times from 0, RANGE 0 runs once, and RANGE 1
    // 10 4 gives 1, 5 and 9.
    rows << Row("foreach over ranges", R"~(
foreach(i RANGE 3)
  message("stop ${i}")
endforeach()
foreach(i RANGE 0)
  message("zero ${i}")
endforeach()
foreach(i RANGE 2 5)
  message("start stop ${i}")
endforeach()
foreach(i RANGE 1 10 4)
  message("step ${i}")
endforeach()
set(n 2)
foreach(i RANGE ${n})
  message("from a variable ${i}")
endforeach()
)~");
    // The longer list sets the number of passes, so the third one has 3 from a and nothing from b.
    rows << Row("foreach over zipped lists", R"~(
set(a 1 2 3)
set(b x y)
foreach(pair IN ZIP_LISTS a b)
  message("[${pair_0}] [${pair_1}]")
endforeach()
foreach(first second IN ZIP_LISTS a b)
  message("[${first}] [${second}]")
endforeach()
)~");
    // Prints 1a and 3a only: 2 is skipped, the inner break() ends just the loop over j, and 4 ends
    // the outer loop before 5.
    rows << Row("break and continue, of the inner loop only", R"~(
foreach(i 1 2 3 4 5)
  if(i EQUAL 2)
    continue()
  endif()
  if(i EQUAL 4)
    break()
  endif()
  foreach(j a b c)
    if(j STREQUAL "b")
      break()
    endif()
    message("${i}${j}")
  endforeach()
endforeach()
)~");
    // i must grow before continue(), or the loop would stay at 3 for good. It ends with seen as
    // 1;2;4;5;6 and i as 7. while(l) tests the whole value, so the loop stops once the list is
    // empty.
    rows << Row("while with a counter, break and continue", R"~(
set(i 0)
set(seen "")
while(i LESS 10)
  math(EXPR i "${i} + 1")
  if(i EQUAL 3)
    continue()
  endif()
  if(i GREATER 6)
    break()
  endif()
  list(APPEND seen ${i})
endwhile()
message("[${seen}] ${i}")
set(l a b c)
while(l)
  list(POP_FRONT l head)
  message("head ${head}")
endwhile()
)~");
    // foreach gives kept its earlier value back. The DEFINED test is needed because an unset fresh
    // and an empty one print alike.
    rows << Row("the loop variable after the loop", R"~(
set(kept before)
foreach(kept a b)
endforeach()
foreach(fresh a b)
endforeach()
message("[${kept}] [${fresh}]")
if(DEFINED fresh)
  message("fresh defined")
endif()
)~");

    return rows;
}

} // namespace CMakeOracle
