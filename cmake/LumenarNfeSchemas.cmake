# The official NF-e schema package lives in the shared folder beside the
# repository (a worktree sits one level deeper): LUMENAR_NFE_SCHEMAS names it.
foreach(candidate ../shared ../../shared)
  get_filename_component(dir "${PROJECT_SOURCE_DIR}/${candidate}/nfe-schemas/PL_009_V4" ABSOLUTE)
  if(NOT LUMENAR_NFE_SCHEMAS AND EXISTS "${dir}/nfe_v4.00.xsd")
    set(LUMENAR_NFE_SCHEMAS "${dir}" CACHE PATH "Folder of the NF-e 4.00 schemas")
  endif()
endforeach()
