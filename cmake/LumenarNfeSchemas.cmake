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
