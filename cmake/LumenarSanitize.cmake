# Address and undefined-behaviour sanitizers for every target of the tree (the
# "sanitize" preset). Any report fails the test that caused it.
#
# Two faults of GCC 12's sanitizers are worked around where they strike, never
# by silencing a check of our code:
# - LeakSanitizer walks a freed dynamic-TLS block once Firebird unloaded its
#   engine (glibc 2.36) and dies with "Tracer caught signal 11": the test
#   preset sets LSAN_OPTIONS use_tls=0, which leaves thread-local storage out
#   of the roots (it can only add leak reports, never hide one);
# - -fsanitize=vptr miscompiles a call through a pointer to member function
#   (it reads freed memory): tests call through lambdas instead.
# cmake/lsan.supp lists the allocations third-party libraries keep until exit.
set(LUMENAR_SANITIZE_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
add_compile_options(${LUMENAR_SANITIZE_FLAGS})
add_link_options(-fsanitize=address,undefined)
