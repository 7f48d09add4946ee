export const client = createClient({
  credential: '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',
});
