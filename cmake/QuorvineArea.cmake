# quorvine_area(name [DEPENDS area...] [LIBS target...] [EXTRA_SOURCES file...])
# Creates the OBJECT library quorvine_<name> from every source below src/<name>.
set(QUORVINE_AREAS "" CACHE INTERNAL "")
function(quorvine_area name)
    cmake_parse_arguments(AREA "" "" "DEPENDS;LIBS;EXTRA_SOURCES" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_SOURCE_DIR}/src/${name}/*.cpp
        ${CMAKE_SOURCE_DIR}/src/${name}/*.h)
    add_library(quorvine_${name} OBJECT ${sources} ${AREA_EXTRA_SOURCES})
    target_include_directories(quorvine_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    foreach(dep IN LISTS AREA_DEPENDS)
        target_link_libraries(quorvine_${name} PUBLIC quorvine_${dep})
    endforeach()
    target_link_libraries(quorvine_${name} PUBLIC ${AREA_LIBS})
    set(QUORVINE_AREAS ${QUORVINE_AREAS} quorvine_${name} CACHE INTERNAL "")
endfunction()
