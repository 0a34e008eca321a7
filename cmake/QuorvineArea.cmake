# quorvine_area(name [DEPENDS area...] [LIBS target...] [EXTRA_SOURCES file...])
# Creates the OBJECT library quorvine_<name> from every source below src/<name>.
# An area whose folder holds no source yet is an INTERFACE library with the
# same link line, so the areas that depend on it configure all the same.
set(QUORVINE_AREAS "" CACHE INTERNAL "")
function(quorvine_area name)
    cmake_parse_arguments(AREA "" "" "DEPENDS;LIBS;EXTRA_SOURCES" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_SOURCE_DIR}/src/${name}/*.cpp
        ${CMAKE_SOURCE_DIR}/src/${name}/*.h)
    set(scope PUBLIC)
    if(sources OR AREA_EXTRA_SOURCES)
        add_library(quorvine_${name} OBJECT ${sources} ${AREA_EXTRA_SOURCES})
    else()
        add_library(quorvine_${name} INTERFACE)
        set(scope INTERFACE)
    endif()
    target_include_directories(quorvine_${name} ${scope} ${CMAKE_SOURCE_DIR}/src)
    foreach(dep IN LISTS AREA_DEPENDS)
        target_link_libraries(quorvine_${name} ${scope} quorvine_${dep})
    endforeach()
    target_link_libraries(quorvine_${name} ${scope} ${AREA_LIBS})
    set(QUORVINE_AREAS ${QUORVINE_AREAS} quorvine_${name} CACHE INTERNAL "")
endfunction()
