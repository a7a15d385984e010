# Writes a C++ source defining `const char* const <SYMBOL>` with the text of
# INPUT, so a layout file is compiled into the program.
# cmake -DINPUT=file.json -DOUTPUT=file.cpp -DSYMBOL=kName -DNAMESPACE=ns -P embed_text.cmake
file(READ "${INPUT}" text)
string(FIND "${text}" ")lumenar\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} holds the raw-string delimiter")
endif()
file(WRITE "${OUTPUT}" "// Generated from ${INPUT}; edit that file instead.\nnamespace ${NAMESPACE} {\nextern const char* const ${SYMBOL};\nconst char* const ${SYMBOL} = R\"lumenar(${text})lumenar\";\n}\n")
