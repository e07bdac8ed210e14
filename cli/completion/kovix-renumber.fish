# fish completion for kovix-renumber: its options, a file for FILE and a folder for --recover,
# --undo and --history.
complete -c kovix-renumber -s w -l width -x -a '1 2 3 4 5 6 7 8 9' -d 'Digit width of the new numbers'
complete -c kovix-renumber -s d -l descending -d 'Number in descending order'
complete -c kovix-renumber -s n -l dry-run -d 'Print the plan and move nothing'
complete -c kovix-renumber -s y -l yes -d 'Rename without asking'
complete -c kovix-renumber -l list -d 'Print every line of the plan'
complete -c kovix-renumber -l json -d 'Print one JSON document'
complete -c kovix-renumber -l recover -x -a '(__fish_complete_directories)' -d 'Complete an interrupted renaming in FOLDER'
complete -c kovix-renumber -l undo -x -a '(__fish_complete_directories)' -d 'Undo the last renaming of FOLDER'
complete -c kovix-renumber -l history -x -a '(__fish_complete_directories)' -d 'List the renamings of FOLDER'
complete -c kovix-renumber -s h -l help -d 'Print the help and exit'
complete -c kovix-renumber -l version -d 'Print the version and exit'
