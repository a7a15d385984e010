# Writes a C++ source defining `const char* const <SYMBOL>` with the text of
# INPUT, so a layout file is compiled into the program.
# cmake -DINPUT=file.json -DOUTPUT=file.cpp -DSYMBOL=kName -DNAMESPACE=ns -P embed_text.cmake
file(READ "${INPUT}" text)
string(FIND "${text}" ")lumenar\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} holds the raw-string delimiter")
endif()
# Named from the repository's root (two folders above this script): the
# generated text is then the same in every clone, and so is its cached object.
file(RELATIVE_PATH source "${CMAKE_CURRENT_LIST_DIR}/../.." "${INPUT}")
file(WRITE "${OUTPUT}" "// Generated from ${source}; edit that file instead.\nnamespace ${NAMESPACE} {\nextern const char* const ${SYMBOL};\nconst char* const ${SYMBOL} = R\"lumenar(${text})lumenar\";\n}\n")
