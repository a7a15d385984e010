# The official NF-e 4.00 schema package, shipped unchanged with the program in
# platform/fiscal/schemas: LUMENAR_NFE_SCHEMAS names it for the tests and the
# benchmarks.
set(LUMENAR_NFE_SCHEMAS "${PROJECT_SOURCE_DIR}/platform/fiscal/schemas/PL_009_V4"
    CACHE PATH "Folder of the NF-e 4.00 schemas")

# The official CT-e 4.00 schema package, shipped unchanged beside it: the
# payables' CT-e import checks the values it reads against the simple types
# named there, and the tests check their fixtures against the whole package.
set(LUMENAR_CTE_SCHEMAS "${PROJECT_SOURCE_DIR}/platform/fiscal/schemas/PL_CTe_400"
    CACHE PATH "Folder of the CT-e 4.00 schemas")

# The official packages of the older NF-e layouts (PL_005f, PL_006j, PL_006s,
# PL_008f, PL_008i2), unchanged as published, beside the 4.00 one: the tests
# check every older-layout NF-e and message against them. The program sends no
# older layout and reads none of them at run time.
set(LUMENAR_SHARED_NFE_SCHEMAS "${PROJECT_SOURCE_DIR}/platform/fiscal/schemas"
    CACHE PATH "Folder holding the official NF-e schema packages of the older layouts")
