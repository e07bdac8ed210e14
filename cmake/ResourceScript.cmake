# Compiles a resource script into the standard .res image and embeds it in a target.
