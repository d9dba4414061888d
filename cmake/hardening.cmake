# What the Windows program promises whoever inspects it: a relocatable image
# the loader places at a random base (ASLR, with its .reloc section), data
# that never runs (DEP), stack protection, and checked copies where the C
# library has them (optimised builds). libssp is linked statically, so no
# DLL joins the imports.
if(WIN32 AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-fstack-protector-strong)
  add_compile_definitions(_FORTIFY_SOURCE=2)
  add_link_options(-fstack-protector-strong LINKER:--dynamicbase LINKER:--nxcompat LINKER:--enable-reloc-section)
endif()
