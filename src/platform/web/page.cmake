# Writes a page from index.html.in: TITLE in its <title>, and the program either as the
# emag-web.js beside it or, given SCRIPT, that script's text inside the page.
file(READ ${TEMPLATE} page)
if(SCRIPT)
  file(READ ${SCRIPT} program)
  # Nothing in the program may end the <script> element early.
  string(REPLACE "</script" "<\\/script" program "${program}")
  set(script "<script>\n${program}\n</script>")
else()
  set(script "<script src=\"emag-web.js\"></script>")
endif()
string(REPLACE "&" "&amp;" title "${TITLE}")
string(REPLACE "<" "&lt;" title "${title}")
string(REPLACE "@EMAG_PAGE_TITLE@" "${title}" page "${page}")
string(REPLACE "@EMAG_PROGRAM_SCRIPT@" "${script}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
