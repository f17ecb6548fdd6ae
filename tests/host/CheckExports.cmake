# Fails unless LIBRARY exports exactly these C functions, and otherwise only what belongs to its own interface.
cmake_minimum_required(VERSION 3.25)

set(missing
    GTIFAngleStringToDD GTIFDeaccessCSV GTIFDecToDMS GTIFDirectoryInfo GTIFFree GTIFFreeMemory GTIFGetDatumInfo
    GTIFGetDefn GTIFGetEllipsoidInfo GTIFGetGCSInfo GTIFGetPCSInfo GTIFGetPMInfo GTIFGetProjTRFInfo GTIFGetUOMAngleInfo
    GTIFGetUOMLengthInfo GTIFImageToPCS GTIFKeyCode GTIFKeyGet GTIFKeyInfo GTIFKeyName GTIFMapSysToPCS GTIFMapSysToProj
    GTIFNew GTIFPCSToImage GTIFPCSToMapSys GTIFPrintDefn GTIFProjToMapSys GTIFTagCode GTIFTagName GTIFTypeCode
    GTIFTypeName GTIFValueCode GTIFValueName XTIFFClientOpen XTIFFClose XTIFFFdOpen XTIFFOpen gtSetCSVFilenameHook)
set(own "^((typeinfo|typeinfo name|vtable) for |non-virtual thunk to )?(Orvo::|Veltrane::|ImagePipe$)")

execute_process(COMMAND ${NM} --dynamic --defined-only --demangle ${LIBRARY}
    OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[0-9a-f]+ . " "" symbol "${line}")
    if(line MATCHES "^[0-9a-f]+ u ")
        message(SEND_ERROR "Keeps the module from being unloaded, and needs ORVO_LOCAL: ${symbol}")
    elseif(symbol IN_LIST missing)
        list(REMOVE_ITEM missing "${symbol}")
    elseif(NOT symbol MATCHES "${own}")
        message(SEND_ERROR "Exported by mistake: ${symbol}")
    endif()
endforeach()
if(missing)
    message(SEND_ERROR "Not exported: ${missing}")
endif()
