# cmake -DVESK=<vesk> -DHELP_DIR=<dir> -DOUT=<command-line.html> -P guide_commands_page.cmake
#
# Writes the guide's command-line page from the tool's own help: the text
# of `vesk COMMAND --help` the build keeps in HELP_DIR/<command>.txt when
# there is one, else what `vesk --help` says of the command. The page and
# the tool therefore never say different things.

function(html_escape out text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The overview: the text the build keeps (vesk.txt), else what the tool says.
if(HELP_DIR AND EXISTS "${HELP_DIR}/vesk.txt")
  file(READ "${HELP_DIR}/vesk.txt" overview)
else()
  execute_process(COMMAND "${VESK}" --help
                  OUTPUT_VARIABLE help_out ERROR_VARIABLE help_err RESULT_VARIABLE status)
  set(overview "${help_out}${help_err}")
endif()
if(overview STREQUAL "")
  message(FATAL_ERROR "${VESK} --help printed nothing")
endif()

# The commands: every line of the overview indented by two spaces that
# starts with a lower-case word names one.
string(REPLACE ";" "\\;" overview_lines "${overview}")
string(REPLACE "\n" ";" overview_lines "${overview_lines}")
set(commands)
set(usage_of)
foreach(line IN LISTS overview_lines)
  if(line MATCHES "^  ([a-z][a-z0-9-]*)( .*)?$")
    set(name "${CMAKE_MATCH_1}")
    list(APPEND commands "${name}")
    string(STRIP "${line}" stripped)
    set("usage_${name}" "${stripped}")
  endif()
endforeach()
# Where the build wrote a help text per command, those are the commands.
set(help_files)
if(HELP_DIR)
  file(GLOB help_files "${HELP_DIR}/*.txt")
  list(FILTER help_files EXCLUDE REGEX "/vesk\\.txt$")
endif()
if(help_files)
  set(commands)
  foreach(file IN LISTS help_files)
    get_filename_component(name "${file}" NAME_WE)
    list(APPEND commands "${name}")
  endforeach()
endif()
list(REMOVE_DUPLICATES commands)
list(SORT commands)

html_escape(overview_html "${overview}")
set(page "<!DOCTYPE html>
<html lang=\"ru\">
<head>
<meta charset=\"utf-8\">
<title>Командная строка: vesk</title>
<link rel=\"stylesheet\" type=\"text/css\" href=\"guide.css\">
</head>
<body>
<p class=\"nav\"><a href=\"index.html\">Содержание</a></p>
<h1>Командная строка: vesk</h1>
<p>Команда <code>vesk</code> делает то же, что окно конфигуратора, для сценариев и
проверок: импорт, чтение и запись конфигурации, журналы, часы, модули, отчет, поиск
устройств на линии. Результаты выводятся в стандартный вывод в UTF-8, сообщения — в
стандартный поток ошибок (см. <a href=\"messages.html\">Сообщения программы</a>).
Ненулевой код завершения означает неудачу; 2 — неверные параметры.</p>
<p>Команды, работающие с устройством, принимают параметры соединения
<code>--port ПОРТ</code>, <code>--rs485</code>, <code>--address N</code>,
<code>--baud I</code>, <code>--parity I</code>, <code>--stop I</code>,
<code>--password N</code> и <code>--trace ФАЙЛ</code> (запись обмена). Текст ниже —
справка самой программы (<code>vesk --help</code>, <code>vesk КОМАНДА --help</code>).</p>
<h2>Все команды</h2>
<ul class=\"commands\">
")
foreach(name IN LISTS commands)
  string(APPEND page "<li><a href=\"#${name}\">${name}</a></li>\n")
endforeach()
string(APPEND page "</ul>\n<pre>${overview_html}</pre>\n")

foreach(name IN LISTS commands)
  set(file "${HELP_DIR}/${name}.txt")
  if(HELP_DIR AND EXISTS "${file}")
    file(READ "${file}" text)
  else()
    set(text "${usage_${name}}")
  endif()
  html_escape(text "${text}")
  string(APPEND page "<h2 id=\"${name}\">vesk ${name}</h2>\n<pre>${text}</pre>\n")
endforeach()
string(APPEND page "</body>\n</html>\n")

file(WRITE "${OUT}.tmp" "${page}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
