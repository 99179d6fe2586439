/*
 * Builds a second table of CMake scripts, about what functions, macros and included files can see
 * and change, how return() leaves them, and which errors end a script. Many scripts print a
 * variable both inside a call and after it, so a leak or a lost value shows up in the text. Rows
 * that include other scripts supply them as extra files. In the closing rows on errors, messages
 * placed around the failing command show how far the run got.
 */
#include "cmakeoracle.h"

namespace CMakeOracle {

QVector<TableScript> ScopeScripts()
{
    QVector<TableScript> rows;

    // PARENT_SCOPE writes to the caller and not to the function's own copy: inside, up prints
    // empty and outer stays changed, while after the call outer is gone and up is raised.
    rows << Row("a function's own variables stay in it, PARENT_SCOPE reaches its caller", R"~(
set(outer before)
function(change)
  message("inside sees [${outer}]")
  set(outer changed)
  set(local here)
  set(up raised PARENT_SCOPE)
  message("inside [${outer}] [${local}] [${up}]")
  set(outer gone PARENT_SCOPE)
  message("own copy stays [${outer}]")
endfunction()
change()
message("after [${outer}] [${local}] [${up}]")
function(drop)
  unset(outer PARENT_SCOPE)
endfunction()
drop()
if(NOT DEFINED outer)
  message("unset in the caller")
endif()
)~");
    // ARGV joins the arguments with semicolons and so loses their borders: "x;y" counts as one in
    // ARGC but looks like two in ARGV. ARGV3 is tested with DEFINED because an absent argument
    // prints as empty.
    rows << Row("a function's ARGC, ARGV, ARGVn and ARGN", R"~(
function(args first second)
  message("[${first}] [${second}] ${ARGC} [${ARGV}] [${ARGN}] [${ARGV0}] [${ARGV2}] [${ARGV3}]")
  if(DEFINED ARGV3)
    message("ARGV3 defined")
  endif()
endfunction()
args(a b)
args(a b c)
args("x;y" "" z "p q")
set(l 1 2 3)
args(${l})
)~");
    // A function sees its caller's variables, so inner finds only in its own ARGV0 but b and c in
    // those of outer.
    rows << Row("ARGVn past the arguments comes from the calling function", R"~(
function(inner)
  message("inner ${ARGC} [${ARGV0}] [${ARGV1}] [${ARGV2}]")
endfunction()
function(outer)
  inner(only)
endfunction()
outer(a b c)
)~");
    // The result is set before return(), which leaves the loop and the function at once, so 5 and
    // 6 are not visited. The second call finds no even number and leaves found as it was.
    rows << Row("return() leaves a function from within loops", R"~(
function(first_even)
  foreach(v ${ARGN})
    math(EXPR r "${v} % 2")
    if(r EQUAL 0)
      set(found ${v} PARENT_SCOPE)
      return()
    endif()
    message("odd ${v}")
  endforeach()
  message("none even")
endfunction()
first_even(1 3 4 5 6)
message("found [${found}]")
first_even(1 3)
)~");
    // made() exists only once maker() has run, and then outlives that call. A later definition of
    // twice replaces the earlier one.
    rows << Row("functions defined by functions, redefined, called by any case", R"~(
function(maker)
  function(made)
    message("made runs")
  endfunction()
endfunction()
maker()
made()
function(twice)
  message("first definition")
endfunction()
function(twice)
  message("second definition")
endfunction()
TWICE()
)~");
    // Each level has its own n, m and sub, and hands its result up one scope through the name in
    // out. Messages appear as the calls unwind, from level 2 with 2 to level 6 with 720.
    rows << Row("recursion a few levels deep", R"~(
function(factorial n out)
  if(n LESS_EQUAL 1)
    set(${out} 1 PARENT_SCOPE)
    return()
  endif()
  math(EXPR m "${n} - 1")
  factorial(${m} sub)
  math(EXPR r "${n} * ${sub}")
  message("level ${n}: ${r}")
  set(${out} ${r} PARENT_SCOPE)
endfunction()
factorial(6 result)
message("[${result}]")
)~");
    // Arguments are pasted into the body before it is evaluated. The text ${v} passed by
    // show("\${v}") is therefore read as a reference and prints V, which a function's parameter
    // would not do.
    rows << Row("a macro puts its arguments' text in place", R"~(
macro(show a)
  message("[${a}] [${ARGN}] ${ARGC} [${ARGV}] [${ARGV0}] [${ARGV1}]")
  set(made_by_macro "${a}")
endmacro()
show(x)
show(x y "z w")
message("[${made_by_macro}]")
set(v V)
show("\${v}")
show("${v}")
set(l 1 2)
show(${l})
)~");
    // Only ${ARGN} is replaced in a macro; the bare word is looked up as a variable. So
    // test_argn(a b) takes the false branch while printing a;b, and inside wrapper(w1 w2) the test
    // reads the function's ARGN.
    rows << Row("ARGN in a macro is no variable: if(ARGN) reads the caller's", R"~(
macro(test_argn)
  if(ARGN)
    message("if(ARGN) true [${ARGN}]")
  else()
    message("if(ARGN) false [${ARGN}]")
  endif()
  if(DEFINED ARGC)
    message("ARGC defined")
  else()
    message("ARGC undefined")
  endif()
endmacro()
test_argn(a b)
set(ARGN caller_value)
test_argn()
unset(ARGN)
function(wrapper)
  test_argn(q)
endfunction()
wrapper(w1 w2)
wrapper()
)~");
    // A reference the macro has no argument for is left as an ordinary variable: m(a) prints
    // from_caller for ARGV1, and within f(x y z) the call m(b) prints b, y and z.
    rows << Row("ARGVn past a macro's arguments is the caller's variable", R"~(
macro(m)
  message("[${ARGV0}] [${ARGV1}] [${ARGV2}]")
endmacro()
set(ARGV1 from_caller)
m(a)
function(f)
  m(b)
endfunction()
f(x y z)
)~");
    // A macro has no scope of its own, so by_macro lands in f and is gone outside it, and return()
    // in leave() ends f itself.
    rows << Row("a macro sets the caller's variables, return() in it leaves the function", R"~(
macro(set_in_caller)
  set(by_macro yes)
endmacro()
macro(leave)
  return()
endmacro()
function(f)
  set_in_caller()
  message("in function [${by_macro}]")
  leave()
  message("never printed")
endfunction()
f()
message("outside [${by_macro}]")
)~");
    // PARENT_SCOPE climbs one level only, so outer has to pass the result on again. add_to can
    // append to acc directly because it is a macro.
    rows << Row("calls nested through functions and macros", R"~(
macro(add_to list_name)
  list(APPEND ${list_name} ${ARGN})
endmacro()
function(collect out)
  set(acc "")
  foreach(v ${ARGN})
    add_to(acc "<${v}>")
  endforeach()
  set(${out} "${acc}" PARENT_SCOPE)
endfunction()
function(outer)
  collect(inner_result ${ARGV})
  message("outer [${inner_result}]")
  set(outer_result "${inner_result}" PARENT_SCOPE)
endfunction()
outer(a b c)
message("[${outer_result}]")
)~");
    // A multi-value keyword takes everything up to the next keyword, so loose ends up in MANY and
    // not among the unparsed arguments. In the second call TWO and MANY are followed directly by
    // keywords and so lack values.
    rows << Row("cmake_parse_arguments of options, one and several values", R"~(
function(parse)
  cmake_parse_arguments(P "OPT;FLAG" "ONE;TWO" "MANY;MORE" ${ARGN})
  foreach(v OPT FLAG ONE TWO MANY MORE UNPARSED_ARGUMENTS KEYWORDS_MISSING_VALUES)
    if(DEFINED P_${v})
      message("${v}=[${P_${v}}]")
    else()
      message("${v} undefined")
    endif()
  endforeach()
  message("--")
endfunction()
parse(OPT ONE 1 MANY a b c loose)
parse(stray FLAG TWO MANY MORE x)
parse(ONE first ONE second MANY a MANY b)
parse(ONE)
parse()
)~");
    // PARSE_ARGV 1 skips fixed and reads the function's ARGVn variables instead of an expanded
    // list, so "x;y" remains one element of MANY.
    rows << Row("cmake_parse_arguments PARSE_ARGV keeps empty and listed arguments", R"~(
function(parse_argv fixed)
  cmake_parse_arguments(PARSE_ARGV 1 A "OPT" "ONE" "MANY")
  message("[${fixed}] [${A_OPT}] [${A_ONE}] [${A_MANY}] [${A_UNPARSED_ARGUMENTS}]")
  list(LENGTH A_MANY n)
  message("${n}")
endfunction()
parse_argv(f OPT ONE "a;b" MANY "" "x;y" z)
parse_argv(f MANY)
)~");
    // from_include is unset before scoped(), or the value from the first include() would hide
    // whether the function leaked its own. The included file overwrites name, so the script
    // computes it again afterwards.
    rows << Row("include() runs a file in the includer's scope", R"~(
set(before_include 1)
include("${CMAKE_CURRENT_LIST_DIR}/inc/second.cmake")
message("after [${from_include}] [${seen_before}]")
get_filename_component(name "${CMAKE_CURRENT_LIST_FILE}" NAME)
message("back in ${name}")
function(scoped)
  include("${CMAKE_CURRENT_LIST_DIR}/inc/second.cmake")
  message("in function [${from_include}]")
endfunction()
unset(from_include)
scoped()
message("not leaked [${from_include}]")
include(inc/second.cmake)
message("relative [${from_include}]")
)~",
        { File("inc/second.cmake", R"~(
set(from_include set)
set(seen_before "${before_include}")
get_filename_component(name "${CMAKE_CURRENT_LIST_FILE}" NAME)
file(RELATIVE_PATH dir "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_LIST_DIR}")
message("in ${name}, folder [${dir}]")
)~") });
    // With OPTIONAL a missing file is no error and r becomes NOTFOUND; for a file that is found, r
    // holds its full path, shortened here for printing.
    rows << Row("include() OPTIONAL and RESULT_VARIABLE", R"~(
include("${CMAKE_CURRENT_LIST_DIR}/missing.cmake" OPTIONAL RESULT_VARIABLE r)
message("missing [${r}]")
include("${CMAKE_CURRENT_LIST_DIR}/present.cmake" RESULT_VARIABLE r)
file(RELATIVE_PATH shown "${CMAKE_CURRENT_LIST_DIR}" "${r}")
message("present [${shown}]")
)~",
        { File("present.cmake", "message(\"present runs\")\n") });
    // return() passes through the enclosing if() and ends only the included file, so early stays
    // first and both includers go on.
    rows << Row("return() at the file level of an include returns to the includer", R"~(
function(f)
  include("${CMAKE_CURRENT_LIST_DIR}/early.cmake")
  message("function goes on [${early}]")
endfunction()
include("${CMAKE_CURRENT_LIST_DIR}/early.cmake")
message("script goes on [${early}]")
f()
)~",
        { File("early.cmake", R"~(
set(early first)
if(ON)
  return()
endif()
set(early second)
)~") });
    rows << Row("a script stops at FATAL_ERROR", R"~(
message("before")
message(STATUS "status before")
message(FATAL_ERROR "stop here")
message("after")
)~");
    // Commands are looked up when they are reached, so before is still printed.
    rows << Row("a script stops at a command it does not know", R"~(
message("before")
no_such_command(x)
message("after")
)~");
    // The list has two elements: index 1 prints b, and index 2 is the first one out of range.
    rows << Row("a script stops at an index past the list", R"~(
set(l a b)
list(GET l 1 x)
message("[${x}]")
list(GET l 2 x)
message("after")
)~");
    rows << Row("a script stops at a function given too few arguments", R"~(
function(two a b)
endfunction()
message("before")
two(x)
message("after")
)~");
    // The whole file is parsed before its first command runs, so not even before is printed. The
    // parentheses of the last message() nest inside the open one and do not close it.
    rows << Row("a script that does not parse runs nothing", R"~(
message("before")
message("unclosed"
message("after")
)~");
    rows << Row("a script stops at an expression math() cannot read", R"~(
message("before")
math(EXPR v "1 +")
message("after")
)~");

    return rows;
}

} // namespace CMakeOracle
