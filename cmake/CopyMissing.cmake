# cmake -DSOURCE=<folder> -DDEST=<folder> -P CopyMissing.cmake
# Copies the sample data folder beside the programs without losing what the program wrote there:
# a file is copied when it is missing or when the sample is newer than the copy, so layouts and
# settings saved at the last run (newer than the sample) are kept.
file(GLOB_RECURSE files RELATIVE "${SOURCE}" "${SOURCE}/*")
foreach(f IN LISTS files)
    if(NOT EXISTS "${DEST}/${f}" OR "${SOURCE}/${f}" IS_NEWER_THAN "${DEST}/${f}")
        get_filename_component(dir "${DEST}/${f}" DIRECTORY)
        file(COPY "${SOURCE}/${f}" DESTINATION "${dir}")
    endif()
endforeach()
