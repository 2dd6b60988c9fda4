# Two layers, low below high, and a program whose main.cpp links high alone;
# only high's program may include the outside library's headers.
set(layers high low)
set(checked_folders high low outside)
set(allowed_low low)
set(allowed_high high low)
set(program_sources high/main.cpp)
set(allowed_high/main.cpp high low outside)
