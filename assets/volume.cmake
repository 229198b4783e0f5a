# The built-in resource volume, made at build time and linked into the program:
#   1. tavro8_image_gen draws the PNG images        -> build/resources/tree/RES/...
#   2. collect_chars.py lists the characters to keep -> build/resources/font_chars.txt
#   3. subset_font.py cuts the CJK font down         -> build/resources/tree/FONT/wqy-microhei.ttf
#   4. build_volume.py makes the FAT12 disk image    -> build/resources/volume.img
# Each step runs only when its inputs change (the character list is rewritten only when
# the characters in the sources change). Included from the top CMakeLists.txt, so that
# the generated files and the library that includes them share one directory scope.

find_program(TAVRO8_PYTHON python3 HINTS /usr/bin NO_CACHE REQUIRED)
find_program(TAVRO8_PYFTSUBSET pyftsubset HINTS /usr/bin REQUIRED)
find_program(TAVRO8_MKFS_FAT mkfs.fat HINTS /usr/sbin /sbin REQUIRED)
find_program(TAVRO8_MMD mmd HINTS /usr/bin REQUIRED)
find_program(TAVRO8_MCOPY mcopy HINTS /usr/bin REQUIRED)
set(TAVRO8_FONT_SOURCE /usr/share/fonts/truetype/wqy/wqy-microhei.ttc
    CACHE FILEPATH "TrueType collection whose face 0 becomes the volume's font")
if(NOT EXISTS ${TAVRO8_FONT_SOURCE})
  message(FATAL_ERROR "${TAVRO8_FONT_SOURCE} is missing: run scripts/setup (Debian package fonts-wqy-microhei)")
endif()

set(TAVRO8_RES_DIR ${CMAKE_BINARY_DIR}/resources)
set(TAVRO8_TREE ${TAVRO8_RES_DIR}/tree)
set(TAVRO8_VOLUME_IMAGE ${TAVRO8_RES_DIR}/volume.img)
set(TAVRO8_PNG_ICON_BACK ${TAVRO8_TREE}/RES/png_icon_back.png)
set(TAVRO8_PNG_PC_CONN ${TAVRO8_TREE}/RES/png_pc_conn.png)
set(TAVRO8_FONT_FILE ${TAVRO8_TREE}/FONT/wqy-microhei.ttf)
set(TAVRO8_FONT_LICENCE ${CMAKE_SOURCE_DIR}/assets/font/LICENSE-wqy-microhei.txt)
set(TAVRO8_CHARS ${TAVRO8_RES_DIR}/font_chars.txt)
set(TAVRO8_IMAGES_STAMP ${TAVRO8_RES_DIR}/images.stamp)

# The icon table is shared with the window icon (core/view/app_icon, Qt-free).
add_executable(tavro8_image_gen ${CMAKE_SOURCE_DIR}/assets/image_gen.cpp ${CMAKE_SOURCE_DIR}/core/view/app_icon.cpp)
target_include_directories(tavro8_image_gen PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(tavro8_image_gen PRIVATE Qt6::Gui)

add_custom_command(
  OUTPUT ${TAVRO8_IMAGES_STAMP} ${TAVRO8_PNG_ICON_BACK} ${TAVRO8_PNG_PC_CONN}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:tavro8_image_gen> ${TAVRO8_TREE}
  COMMAND ${CMAKE_COMMAND} -E touch ${TAVRO8_IMAGES_STAMP}
  DEPENDS tavro8_image_gen
  COMMENT "Drawing the images of the resource volume"
  VERBATIM)

add_custom_target(tavro8_font_chars
  COMMAND ${TAVRO8_PYTHON} ${CMAKE_SOURCE_DIR}/assets/collect_chars.py ${CMAKE_SOURCE_DIR} ${TAVRO8_CHARS}
  BYPRODUCTS ${TAVRO8_CHARS}
  VERBATIM)

add_custom_command(
  OUTPUT ${TAVRO8_FONT_FILE}
  COMMAND ${TAVRO8_PYTHON} ${CMAKE_SOURCE_DIR}/assets/subset_font.py ${TAVRO8_PYFTSUBSET} ${TAVRO8_FONT_SOURCE}
          ${TAVRO8_CHARS} ${TAVRO8_FONT_FILE}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TAVRO8_FONT_LICENCE} ${TAVRO8_TREE}/FONT/LICENSE.TXT
  DEPENDS ${TAVRO8_CHARS} ${CMAKE_SOURCE_DIR}/assets/subset_font.py ${TAVRO8_FONT_SOURCE} ${TAVRO8_FONT_LICENCE}
  COMMENT "Subsetting the font of the resource volume"
  VERBATIM)

add_custom_command(
  OUTPUT ${TAVRO8_VOLUME_IMAGE}
  COMMAND ${TAVRO8_PYTHON} ${CMAKE_SOURCE_DIR}/assets/build_volume.py ${TAVRO8_VOLUME_IMAGE} ${TAVRO8_TREE}
          ${TAVRO8_MKFS_FAT} ${TAVRO8_MMD} ${TAVRO8_MCOPY}
  DEPENDS ${TAVRO8_IMAGES_STAMP} ${TAVRO8_FONT_FILE} ${CMAKE_SOURCE_DIR}/assets/build_volume.py
  COMMENT "Building the resource volume ${TAVRO8_VOLUME_IMAGE}"
  VERBATIM)

add_custom_target(tavro8_volume_files DEPENDS ${TAVRO8_VOLUME_IMAGE} ${TAVRO8_IMAGES_STAMP})
add_dependencies(tavro8_volume_files tavro8_font_chars)

# The volume and the two compiled-in PNGs, linked in through the assembler's .incbin.
configure_file(${CMAKE_SOURCE_DIR}/assets/volume/volume_data.S.in ${TAVRO8_RES_DIR}/volume_data.S @ONLY)
set_source_files_properties(${TAVRO8_RES_DIR}/volume_data.S PROPERTIES
  OBJECT_DEPENDS "${TAVRO8_VOLUME_IMAGE};${TAVRO8_PNG_ICON_BACK};${TAVRO8_PNG_PC_CONN}")
add_library(tavro_volume STATIC
  ${CMAKE_SOURCE_DIR}/assets/volume/builtin_images.cpp
  ${CMAKE_SOURCE_DIR}/assets/volume/volume.cpp
  ${TAVRO8_RES_DIR}/volume_data.S
)
target_include_directories(tavro_volume PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(tavro_volume PUBLIC tavro_core)
add_dependencies(tavro_volume tavro8_volume_files)
