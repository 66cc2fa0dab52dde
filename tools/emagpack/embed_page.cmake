# Writes the page template as a C++ string constant: TEMPLATE in, OUTPUT out.
file(READ ${TEMPLATE} page)
file(WRITE ${OUTPUT} "// Generated from ${TEMPLATE}.\nextern const char WebPageTemplate[];\nconst char WebPageTemplate[] = R\"emagpage(${page})emagpage\";\n")
