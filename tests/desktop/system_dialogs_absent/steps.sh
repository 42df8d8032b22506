step "the selectors read false"
expect_log "selectors false false false"
x click "$title" 100 100

# With no dialog stacks in the project, the request comes back at once, as the dialog stacks'
# request.
step "the dialogs answer at once, as without system dialogs"
x key o
expect_log "one:answer:"
x key c
expect_log "color:answer:"
