# pavik_form_layout(SOURCE OUTPUT): writes the window layout SOURCE (resources/*.ui or *.ui.in)
# to OUTPUT with the product's facts filled in: every @NAME@ in it becomes the value of the
# CMake variable NAME, escaped for XML text. A front end compiles OUTPUT, never SOURCE itself.
function(pavik_form_layout source output)
  foreach(fact PROJECT_NAME PROJECT_VERSION PAVIK_APPLICATION_TITLE PAVIK_NOTICE
               PAVIK_AUTHOR_EMAIL PAVIK_AUTHOR_WEB)
    string(REPLACE "&" "&amp;" value "${${fact}}")
    string(REPLACE "<" "&lt;" value "${value}")
    string(REPLACE ">" "&gt;" value "${value}")
    set(${fact} "${value}")
  endforeach()
  configure_file(${source} ${output} @ONLY)
endfunction()
