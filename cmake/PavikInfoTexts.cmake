# The texts of the Info window that the form file leaves to the build: the notice line with
# the year and the author, the author's e-mail and web addresses. Both front ends take them
# from here.
set(PAVIK_INFO_NOTICE "(c) 2001 Pavik" CACHE STRING
    "Info window: the notice line with the year and the author")
set(PAVIK_INFO_EMAIL "pavik@example.org" CACHE STRING "Info window: the author's e-mail address")
set(PAVIK_INFO_WEB "www.example.org" CACHE STRING "Info window: the author's web address")
